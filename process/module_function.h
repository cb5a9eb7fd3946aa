#pragma once

#include <QFunctionPointer>
#include <QString>

namespace process {

// The function `name` of the module (a shared library) at `path`, loaded and
// kept for the rest of the run; none when the file is missing, is no plain
// file (a named pipe, a device, a folder) or is no module with that
// function. Loading never waits for another process.
QFunctionPointer moduleFunction(const QString &path, const char *name);

} // namespace process
