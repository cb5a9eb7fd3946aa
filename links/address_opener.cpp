/*
 * Passes an address to the shell along with a callback that shows the failure message.
 */
#include "links/address_opener.h"

namespace links {

AddressOpener::AddressOpener(services::Shell &shell, services::MessageBoxes &messageBoxes)
    : m_shell(shell)
    , m_messageBoxes(messageBoxes)
{
}

void AddressOpener::openAddress(const QByteArray &address)
{
    // The callback holds this, so the opener must still exist when it runs.
    m_shell.open(address, [this] { m_messageBoxes.tell(openFailedMessage); });
}

} // namespace links
