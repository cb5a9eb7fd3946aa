#pragma once

#include "runtime/message_boxes.h"
#include "runtime/shell.h"

#include <QString>

namespace links {

inline const QString openFailedMessage = QStringLiteral("Błąd przy otwieraniu pliku!");

// Hands an address to the desktop and tells the user when it is refused.
class AddressOpener {
public:
    AddressOpener(runtime::Shell &shell, runtime::MessageBoxes &messageBoxes);

    void openAddress(const QByteArray &address);

private:
    runtime::Shell &m_shell;
    runtime::MessageBoxes &m_messageBoxes;
};

} // namespace links
