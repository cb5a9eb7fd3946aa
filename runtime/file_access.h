#pragma once

#include <QFile>
#include <QString>

// What the platform offers beyond Qt's files: opening without waiting and
// making a rename last through a power cut.
namespace runtime {

// Opens the file for reading when it is a regular file. A named pipe, a
// device or a folder is refused like a missing file, and opening never waits
// for another process.
bool openRegularFile(QFile &file, const QString &path);

// Makes the latest change of the folder's names (a rename) last through a
// power cut.
void syncDirectory(const QString &directory);

} // namespace runtime
