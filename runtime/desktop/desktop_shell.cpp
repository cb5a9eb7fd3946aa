/*
 * Hands an address to the desktop only when openableAddress() yields a URL for it.
 */
#include "runtime/desktop/desktop_shell.h"

#include "runtime/openable_address.h"

#include <QDesktopServices>

namespace runtime {

bool DesktopShell::open(const QString &address)
{
    const auto url = openableAddress(address);
    return url && QDesktopServices::openUrl(*url);
}

} // namespace runtime
