#include "process/module_function.h"

#include "posix_io/file_descriptor.h"

#include <QByteArray>
#include <QFile>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace process {
namespace {

// The checked file itself where the system names open files (Linux's
// /proc): by now the path could name another one. Elsewhere the path.
QByteArray loadablePath(int fd, const QString &path)
{
    const QByteArray opened = "/proc/self/fd/" + QByteArray::number(fd);
    if (::access(opened.constData(), F_OK) == 0)
        return opened;
    return QFile::encodeName(path);
}

} // namespace

QFunctionPointer moduleFunction(const QString &path, const char *name)
{
    // dlopen() opens without O_NONBLOCK, and opening a named pipe so waits
    // for a writer for good: only a plain file, checked as opened, goes on.
    const posix_io::FileDescriptor fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status = {};
    if (!fd.isOpen() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return nullptr;
    void *module = ::dlopen(loadablePath(fd.get(), path).constData(), RTLD_NOW | RTLD_LOCAL);
    return module ? reinterpret_cast<QFunctionPointer>(::dlsym(module, name)) : nullptr;
}

} // namespace process
