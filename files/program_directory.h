#pragma once

#include <QString>

namespace files {

// The folder that holds the program file, without a trailing separator, as a
// path that names it whatever bytes its name has. The program keeps all its
// files there, so that a copy of the folder is a complete, movable
// installation. Empty when the folder cannot be found.
QString programDirectory();

// The folder at `path` as the program names it from then on (see
// programDirectory()), held for the rest of the run; empty when there is no
// such folder or it may not be entered. A folder that may be entered but not
// listed counts: the program only ever uses files it names.
QString holdFolder(const QByteArray &path);

// A path as the user knows it, for messages: within the program directory,
// the folder's name as the program found it at start.
QString shownPath(const QString &path);

// A file name joined to a directory; empty when the directory is.
QString pathInDirectory(const QString &directory, const QString &fileName);

} // namespace files
