#pragma once

#include <QByteArray>
#include <QString>

namespace files {

struct WriteResult {
    bool ok = false;
    QString error; // why it failed, for the user; empty on success
};

// Replaces the file's content in one step: the bytes go to a new file beside
// it, reach the disk and then the new file takes the old one's name, with its
// owner, group and permissions where the system allows. A link is followed
// and the file it names is replaced; anything but a regular file (a device, a
// pipe, a socket, a folder) is left alone and the save fails. A failed or
// interrupted write leaves the old file whole; a temporary that an earlier,
// killed save of the program left behind is removed, and nothing else. The
// reason for a failure is for the user, in Polish, and names the path as the
// user knows it. All of it is in posix/file_save.cpp, with the reasons'
// table in posix/save_reasons.cpp; elsewhere plain/file_save.cpp keeps what it
// can of these promises through Qt.
WriteResult replaceFileContent(const QString &path, const QByteArray &content);

} // namespace files
