#include "runtime/file_access.h"

#include <QFileInfo>

namespace runtime {

bool openRegularFile(QFile &file, const QString &path)
{
    if (!QFileInfo(path).isFile())
        return false;
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly);
}

// Without POSIX calls the file system keeps the rename as it sees fit.
void syncDirectory(const QString &) {}

} // namespace runtime
