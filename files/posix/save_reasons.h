#pragma once

#include <QString>

#include <sys/types.h>

namespace files {

// Why a save failed, in the user's words, naming paths as the user knows
// them. The system's own texts follow the locale's language, which need not
// be the program's.

// A step in the folder failed with the system's error number.
QString errorInFolder(int error, const QString &folder);
// What a file that is no regular file is, by its mode.
QString kindOfFile(mode_t mode);
QString notARegularFile(const QString &path, mode_t mode);
QString linkToNoRegularFile(const QString &link, const QString &target, mode_t mode);
QString readOnlyFile(const QString &path);
QString folderRemoved(const QString &folder);

} // namespace files
