#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace runtime {

// The first line of a file, without its line end (LF, CR LF or CR), decoded
// from the locale's 8-bit encoding. No value when the file cannot be opened or
// holds no bytes; an empty first line is the empty text.
std::optional<QString> readFirstLine(const QString &path);

struct WriteResult {
    bool ok = false;
    QString error; // why it failed, for the user; empty on success
};

// Replaces the file's content in one step: the bytes go to a new file beside
// it, which then takes its name. A failed or interrupted write leaves the old
// file whole.
WriteResult replaceFileContent(const QString &path, const QByteArray &content);

} // namespace runtime
