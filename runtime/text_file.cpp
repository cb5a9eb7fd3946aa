#include "runtime/text_file.h"

#include <QFile>
#include <QSaveFile>

namespace runtime {

std::optional<QString> readFirstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray line;
    char c = 0;
    bool anyByte = false;
    while (file.getChar(&c)) {
        anyByte = true;
        if (c == '\n' || c == '\r')
            break;
        line.append(c);
    }
    if (!anyByte)
        return std::nullopt;
    return QString::fromLocal8Bit(line);
}

WriteResult replaceFileContent(const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
    // Unbuffered, so a failed write (a full disk) shows here: a write that only
    // fails when the buffer is flushed still lets commit() replace the old file
    // with an empty one and report success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {false, file.errorString()};
    if (file.write(content) != content.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return {false, error};
    }
    if (!file.commit())
        return {false, file.errorString()};
    return {true, {}};
}

} // namespace runtime
