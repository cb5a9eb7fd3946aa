#include "desktop/desktop_shell.h"

#include <QDesktopServices>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace desktop {

DesktopShell::DesktopShell(QByteArrayList ownVariables)
    : m_ownVariables(std::move(ownVariables))
{
}

void DesktopShell::open(const QByteArray &address, std::function<void()> onFailure)
{
    // The system's opener takes text, in the system's encoding, and answers
    // at once, and only that it could not start.
    if (!QDesktopServices::openUrl(QUrl::fromUserInput(QString::fromLocal8Bit(address))))
        QTimer::singleShot(0, &m_pending, std::move(onFailure));
}

} // namespace desktop
