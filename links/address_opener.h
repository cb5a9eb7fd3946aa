#pragma once

#include "services/message_boxes.h"
#include "services/shell.h"

#include <QString>

namespace links {

inline const QString openFailedMessage = QStringLiteral("Błąd przy otwieraniu pliku!");

// Hands an address to the desktop and tells the user when it is refused.
class AddressOpener {
public:
    AddressOpener(services::Shell &shell, services::MessageBoxes &messageBoxes);

    void openAddress(const QByteArray &address);

private:
    services::Shell &m_shell;
    services::MessageBoxes &m_messageBoxes;
};

} // namespace links
