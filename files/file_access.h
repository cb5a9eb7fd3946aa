#pragma once

#include <QFile>
#include <QString>

// What the platform offers beyond Qt's files: opening without waiting.
namespace files {

// Opens the file for reading when it is a regular file. A named pipe, a
// device or a folder is refused like a missing file, and opening never waits
// for another process.
bool openRegularFile(QFile &file, const QString &path);

} // namespace files
