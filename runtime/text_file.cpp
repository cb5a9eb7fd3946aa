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
    if (!file.open(QIODevice::WriteOnly))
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
