#pragma once

#include "services/message_boxes.h"

#include <QPointer>
#include <QWidget>

namespace desktop {

// Message boxes as Qt dialogs: modal, above the program's window, titled with
// the application title, with Polish button texts whatever the locale.
class QtMessageBoxes final : public services::MessageBoxes {
public:
    void setOwner(QWidget *owner) { m_owner = owner; }
    bool ask(const QString &question) override;
    void tell(const QString &message) override;

private:
    QWidget *shownOwner() const;

    QPointer<QWidget> m_owner;
};

} // namespace desktop
