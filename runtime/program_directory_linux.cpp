#include "runtime/program_directory.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace runtime {
namespace {

// A folder name need not be text in the locale's encoding (an archive from
// another system), and Qt's paths are text. The folder is opened once by its
// bytes and from then on named through its descriptor, which every file call
// and every library accepts; it stays right even when the folder is renamed.
QString openProgramDirectory()
{
    std::string program(PATH_MAX, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", program.data(), program.size());
    if (length <= 0 || static_cast<size_t>(length) >= program.size())
        return {};
    program.resize(static_cast<size_t>(length));
    const size_t slash = program.rfind('/');
    if (slash == std::string::npos)
        return {};
    const std::string directory = slash == 0 ? std::string("/") : program.substr(0, slash);
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    return QStringLiteral("/proc/self/fd/%1").arg(fd);
}

} // namespace

QString programDirectory()
{
    static const QString directory = openProgramDirectory();
    return directory;
}

} // namespace runtime
