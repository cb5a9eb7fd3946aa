#include "files/file_save.h"

#include <QFileInfo>
#include <QSaveFile>

namespace files {

WriteResult replaceFileContent(const QString &path, const QByteArray &content)
{
    // Only a regular file is written: replacing a device or a pipe breaks
    // what uses it. A link is followed, so the file it names is saved.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        return {false, QStringLiteral("%1 to nie zwykły plik").arg(path)};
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

} // namespace files
