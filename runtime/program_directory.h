#pragma once

#include <QString>

namespace runtime {

// The folder that holds the program file, without a trailing separator. The
// program keeps all its files there, so that a copy of the folder is a
// complete, movable installation.
QString programDirectory();

// A file name joined to a directory.
QString pathInDirectory(const QString &directory, const QString &fileName);

} // namespace runtime
