#pragma once

#include <QByteArray>
#include <QString>

namespace files {

// The path a save names, as the system names files (bytes), for the user.
QString shownNativePath(const QByteArray &path);
// The folder that holds the path's last part: "." for a bare name.
QByteArray folderOf(const QByteArray &path);
// Why a step in the folder failed, naming the folder as the user knows it.
QString reasonInFolder(int error, const QByteArray &folder);

struct SaveTarget {
    QByteArray path; // the file that takes the bytes; a link's final target
    QString refusal; // why it may not be written; empty when it may
};

// Follows links from `path` to the file they name. Only a regular file, or
// none yet, may be written: replacing a device, a pipe or a socket breaks
// what uses it, and a folder cannot take the bytes.
SaveTarget followToSaveTarget(const QByteArray &path);

} // namespace files
