#include "files/text_file.h"

#include "files/file_access.h"

namespace files {
namespace {

// Far longer than any address or id; a first line longer than this is no
// value of the program's (a file that never ends, a huge one) and is not
// held in memory.
constexpr qint64 maxLineLength = 64 * 1024;

} // namespace

std::optional<QByteArray> readFirstLine(const QString &path)
{
    QFile file;
    if (path.isEmpty() || !openRegularFile(file, path))
        return std::nullopt;
    const QByteArray head = file.read(maxLineLength + 1);
    if (head.isEmpty())
        return std::nullopt;
    qsizetype end = 0;
    while (end < head.size() && head[end] != '\n' && head[end] != '\r')
        ++end;
    if (end > maxLineLength)
        return std::nullopt;
    return head.left(end);
}

} // namespace files
