#pragma once

#include <QString>

namespace services {

// The application's title: every message box shows it.
inline const QString applicationTitle = QStringLiteral("Zadarid do Trelk'a");

// Modal questions and notices to the user, titled with the application title.
// Both block until the user has answered.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // A question with "Tak" and "Nie" and the information icon: true for "Tak".
    virtual bool ask(const QString &question) = 0;
    // A notice with "OK" alone and no icon.
    virtual void tell(const QString &message) = 0;
};

} // namespace services
