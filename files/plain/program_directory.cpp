#include "files/program_directory.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace files {

QString programDirectory()
{
    return QCoreApplication::applicationDirPath();
}

// Named by its path here: nothing holds it.
QString holdFolder(const QByteArray &path)
{
    const QString folder = QFile::decodeName(path);
    return QFileInfo(folder).isDir() ? folder : QString();
}

// The program directory is named by its path here already.
QString shownPath(const QString &path)
{
    return path;
}

} // namespace files
