#include "files/program_directory.h"

namespace files {

QString pathInDirectory(const QString &directory, const QString &fileName)
{
    // No folder must not become the top of the disk.
    if (directory.isEmpty())
        return {};
    return directory + u'/' + fileName;
}

} // namespace files
