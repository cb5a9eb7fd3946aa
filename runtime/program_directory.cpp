/*
 * Takes the program's folder from Qt, which needs a QCoreApplication to exist, and joins paths
 * with a slash.
 */
#include "runtime/program_directory.h"

#include <QCoreApplication>

namespace runtime {

QString programDirectory()
{
    return QCoreApplication::applicationDirPath();
}

QString pathInDirectory(const QString &directory, const QString &fileName)
{
    return directory + u'/' + fileName;
}

} // namespace runtime
