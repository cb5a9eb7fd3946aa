/*
 * Turns error numbers and file modes into short Polish texts that say why a save failed. Nothing
 * here touches the disk or looks at errno: callers pass in the number or mode they already hold,
 * and paths go into the texts as given. Both texts about a file that is not a regular one take its
 * kind from the same function, so a direct path and a link describe it alike.
 */
#include "posix/save_reasons.h"

#include <cerrno>
#include <sys/stat.h>

namespace files {

QString errorInFolder(int error, const QString &folder)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("folder %1 nie istnieje").arg(folder);
    case ENOTDIR:
        return QStringLiteral("%1 nie jest folderem").arg(folder);
    case EACCES:
        return QStringLiteral("brak uprawnień do zapisu w folderze %1").arg(folder);
    case EPERM:
        return QStringLiteral("system nie pozwala na zmiany w folderze %1").arg(folder);
    case EROFS:
        return QStringLiteral("folder %1 leży na nośniku tylko do odczytu").arg(folder);
    case ENOSPC:
        return QStringLiteral("brak miejsca na dysku w folderze %1").arg(folder);
    case EDQUOT:
        return QStringLiteral("wyczerpany przydział miejsca na dysku w folderze %1").arg(folder);
    case EFBIG:
        return QStringLiteral("plik w folderze %1 przekroczyłby dozwolony rozmiar").arg(folder);
    case ELOOP:
        return QStringLiteral("dowiązania w %1 tworzą pętlę lub są zbyt długim łańcuchem").arg(folder);
    case ENAMETOOLONG:
        return QStringLiteral("ścieżka %1 jest za długa").arg(folder);
    case EIO:
        return QStringLiteral("błąd zapisu na dysk w folderze %1").arg(folder);
    default:
        // The number has to go in first, since each arg call fills the lowest marker left. The
        // folder comes last, so a name that itself holds "%1" is not filled in again.
        return QStringLiteral("błąd systemu numer %1 w folderze %2").arg(error).arg(folder);
    }
}

QString kindOfFile(mode_t mode)
{
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("urządzenie");
    if (S_ISFIFO(mode))
        return QStringLiteral("potok nazwany");
    if (S_ISSOCK(mode))
        return QStringLiteral("gniazdo");
    if (S_ISDIR(mode))
        return QStringLiteral("folder");
    // Any mode the tests above don't match ends here, a regular file's included, so callers rule
    // that out first.
    return QStringLiteral("plik specjalny");
}

QString notARegularFile(const QString &path, mode_t mode)
{
    // One arg call with both texts fills the markers in a single pass, so a path that contains
    // "%2" stays intact.
    return QStringLiteral("%1 to nie zwykły plik, tylko %2").arg(path, kindOfFile(mode));
}

QString linkToNoRegularFile(const QString &link, const QString &target, mode_t mode)
{
    return QStringLiteral("%1 wskazuje na %2, a to nie zwykły plik, tylko %3").arg(link, target, kindOfFile(mode));
}

QString readOnlyFile(const QString &path)
{
    return QStringLiteral("plik %1 jest tylko do odczytu").arg(path);
}

QString folderRemoved(const QString &folder)
{
    return QStringLiteral("folder %1 został usunięty").arg(folder);
}

} // namespace files
