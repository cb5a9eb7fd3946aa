#include "process/module_function.h"

#include <QLibrary>

namespace process {

// Elsewhere no named pipe can stand in for the module.
QFunctionPointer moduleFunction(const QString &path, const char *name)
{
    QLibrary module(path);
    return module.resolve(name);
}

} // namespace process
