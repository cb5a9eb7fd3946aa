#include "runtime/program_directory.h"

#include <QCoreApplication>

namespace runtime {

QString programDirectory()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace runtime
