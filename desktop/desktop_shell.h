#pragma once

#include "services/shell.h"

#include <QByteArrayList>
#include <QObject>

namespace desktop {

// Opens addresses through the desktop's opener: xdg-open on Linux and the
// BSDs, the system's own elsewhere. The address goes to it as one argument,
// exactly as given; no command line is ever built.
class DesktopShell final : public services::Shell {
public:
    // ownVariables: the environment variables the program set for itself;
    // what it starts gets the user's environment without them.
    explicit DesktopShell(QByteArrayList ownVariables = {});

    void open(const QByteArray &address, std::function<void()> onFailure) override;

private:
    // Used where the program starts the opener itself; the system's opener
    // elsewhere takes no environment.
    [[maybe_unused]] QByteArrayList m_ownVariables;
    // Holds the watches on openers that have not answered yet; they go with
    // the shell, so no failure is reported after it.
    QObject m_pending;
};

} // namespace desktop
