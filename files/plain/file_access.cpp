/*
 * Checks the type by path, then opens through Qt.
 */
#include "files/file_access.h"

#include <QFileInfo>

namespace files {

bool openRegularFile(QFile &file, const QString &path)
{
    // A missing path fails here too; links are followed.
    if (!QFileInfo(path).isFile())
        return false;
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly);
}

} // namespace files
