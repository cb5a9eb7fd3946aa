#include "runtime/text_file.h"

#include "runtime/file_access.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace runtime {
namespace {

// Far longer than any address or id; a first line longer than this is no
// value of the program's (a file that never ends, a huge one) and is not
// held in memory.
constexpr qint64 maxLineLength = 64 * 1024;

// Temporaries that a save killed before its rename left beside the file:
// Qt's save file names them after the file, a dot and six letters or digits.
void removeLeftoverTemporaries(const QString &path)
{
    const QFileInfo target(path);
    QDir directory = target.dir();
    const QRegularExpression temporaryName(QLatin1Char('^') + QRegularExpression::escape(target.fileName())
                                           + QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    const QStringList candidates = directory.entryList({target.fileName() + QStringLiteral(".??????")},
                                                       QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : candidates) {
        if (temporaryName.match(name).hasMatch())
            directory.remove(name);
    }
}

} // namespace

std::optional<QString> readFirstLine(const QString &path)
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
    return QString::fromLocal8Bit(head.left(end));
}

WriteResult replaceFileContent(const QString &path, const QByteArray &content)
{
    removeLeftoverTemporaries(path);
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
    // Qt's save file syncs the new file before it takes the old one's name;
    // the name itself is on the disk only once the folder is synced.
    if (!file.commit())
        return {false, file.errorString()};
    syncDirectory(QFileInfo(path).path());
    return {true, {}};
}

} // namespace runtime
