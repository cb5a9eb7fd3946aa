/*
 * Checks the type by path before opening; a missing file fails that check too.
 */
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

} // namespace runtime
