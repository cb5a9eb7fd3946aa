#include "files/program_directory.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace files {
namespace {

// A folder name need not be text in the locale's encoding (an archive from
// another system), and Qt's paths are text. The folder is opened once by its
// bytes and from then on named through its descriptor, which every file call
// and every library accepts; it stays right even when the folder is renamed.
// Messages name it as it was called at start.
struct ProgramFolder {
    QString descriptorPath;
    QString startName;
};

ProgramFolder openProgramDirectory()
{
    std::string program(PATH_MAX, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", program.data(), program.size());
    if (length <= 0 || static_cast<size_t>(length) >= program.size())
        return {};
    program.resize(static_cast<size_t>(length));
    const size_t slash = program.rfind('/');
    if (slash == std::string::npos)
        return {};
    const QByteArray directory = slash == 0 ? QByteArrayLiteral("/")
                                            : QByteArray::fromStdString(program.substr(0, slash));
    const QString held = holdFolder(directory);
    if (held.isEmpty())
        return {};
    return {held, QFile::decodeName(directory)};
}

const ProgramFolder &programFolder()
{
    static const ProgramFolder folder = openProgramDirectory();
    return folder;
}

} // namespace

QString holdFolder(const QByteArray &path)
{
    // Held as a place only: opening it for reading would need the right to
    // list it.
    const int fd = ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    return QStringLiteral("/proc/self/fd/%1").arg(fd);
}

QString programDirectory()
{
    return programFolder().descriptorPath;
}

QString shownPath(const QString &path)
{
    const ProgramFolder &folder = programFolder();
    if (folder.descriptorPath.isEmpty() || !path.startsWith(folder.descriptorPath))
        return path;
    const QString rest = path.mid(folder.descriptorPath.size());
    if (rest.isEmpty())
        return folder.startName;
    if (!rest.startsWith(u'/'))
        return path;
    // The top folder's name already ends in the separator.
    return folder.startName.endsWith(u'/') ? folder.startName + rest.mid(1) : folder.startName + rest;
}

} // namespace files
