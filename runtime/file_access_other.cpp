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

// Without POSIX calls, Qt's save file's own flushing is all there is.
std::optional<QString> syncToDisk(QFileDevice &)
{
    return std::nullopt;
}

void syncDirectory(const QString &) {}

} // namespace runtime
