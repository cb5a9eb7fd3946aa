#include "runtime/program_directory.h"

#include <QCoreApplication>

namespace runtime {

QString programDirectory()
{
    return QCoreApplication::applicationDirPath();
}

// The program directory is named by its path here already.
QString shownPath(const QString &path)
{
    return path;
}

} // namespace runtime
