#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace runtime {

// The first line of a file, without its line end (LF, CR LF or CR), decoded
// from the locale's 8-bit encoding. No value when the file cannot be opened,
// is no regular file (a named pipe, a device, a folder), holds no bytes or
// has a first line longer than 64 KiB; an empty first line is the empty text.
// Never waits for another process.
std::optional<QString> readFirstLine(const QString &path);

struct WriteResult {
    bool ok = false;
    QString error; // why it failed, for the user; empty on success
};

// Replaces the file's content in one step: the bytes go to a new file beside
// it, reaches the disk and then takes the old file's name. A failed or
// interrupted write leaves the old file whole; temporaries that an earlier,
// killed save left behind are removed.
WriteResult replaceFileContent(const QString &path, const QByteArray &content);

} // namespace runtime
