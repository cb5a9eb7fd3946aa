#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace files {

// The first line of a file, without its line end (LF, CR LF or CR), as the
// file holds it: the bytes are not decoded, so that an address or id in any
// encoding reaches the browser unchanged. No value when the file cannot be opened,
// is no regular file (a named pipe, a device, a folder), holds no bytes or
// has a first line longer than 64 KiB; an empty first line is the empty text.
// Never waits for another process.
std::optional<QByteArray> readFirstLine(const QString &path);

} // namespace files
