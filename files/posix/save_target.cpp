/*
 * Finds the file a save would really write to by following symbolic links one at a time, and gives
 * its path together with a refusal text that is empty when writing may go ahead. Paths stay bytes
 * for the system calls and are decoded only for messages.
 */
#include "files/posix/save_target.h"

#include "files/program_directory.h"
#include "files/posix/save_reasons.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace files {
namespace {

// Links are followed this many times at most, as the system itself does.
constexpr int maxLinks = 40;

} // namespace

QString shownNativePath(const QByteArray &path)
{
    return shownPath(QFile::decodeName(path));
}

QByteArray folderOf(const QByteArray &path)
{
    // "a/b" gives "a", "/b" gives "/" and "b" gives ".".
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QString reasonInFolder(int error, const QByteArray &folder)
{
    return errorInFolder(error, shownNativePath(folder));
}

SaveTarget followToSaveTarget(const QByteArray &path)
{
    QByteArray current = path;
    // The bound is inclusive: after 40 links one more round looks at what the last one names. A
    // 41st link ends in ELOOP.
    for (int links = 0; links <= maxLinks; ++links) {
        struct stat status {};
        if (::lstat(current.constData(), &status) != 0) {
            // A missing file is a valid target, also at the end of a link. A missing folder on the
            // way gives ENOENT too, so an empty refusal does not prove that the folder exists.
            if (errno == ENOENT)
                return {current, {}};
            return {current, reasonInFolder(errno, folderOf(current))};
        }
        if (S_ISREG(status.st_mode))
            return {current, {}};
        if (!S_ISLNK(status.st_mode)) {
            if (current == path)
                return {current, notARegularFile(shownNativePath(path), status.st_mode)};
            return {current,
                    linkToNoRegularFile(shownNativePath(path), shownNativePath(current), status.st_mode)};
        }
        // The extra byte shows whether the link text was cut off: for a size of 5 the buffer holds
        // 6, and a result of 6 is refused as too long. Some file systems report size 0 for links,
        // hence PATH_MAX.
        QByteArray linked(static_cast<qsizetype>(status.st_size > 0 ? status.st_size : PATH_MAX) + 1, '\0');
        const ssize_t length = ::readlink(current.constData(), linked.data(), static_cast<size_t>(linked.size()));
        if (length < 0 || length >= linked.size())
            return {current, reasonInFolder(length < 0 ? errno : ENAMETOOLONG, folderOf(current))};
        linked.truncate(length);
        // A relative link counts from the folder of the link itself: "/a/b" naming "c" leads to
        // "/a/c".
        current = linked.startsWith('/') ? linked : folderOf(current) + '/' + linked;
    }
    return {current, reasonInFolder(ELOOP, folderOf(path))};
}

} // namespace files
