#include "runtime/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace runtime {

bool openRegularFile(QFile &file, const QString &path)
{
    // Without O_NONBLOCK, opening a named pipe waits for a writer; the type
    // is then taken from the opened file, so it cannot change in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

void syncDirectory(const QString &directory)
{
    const int fd = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // The new file's bytes are on the disk already; a folder that cannot be
    // synced only leaves the old name's state to the file system.
    ::fsync(fd);
    ::close(fd);
}

} // namespace runtime
