#pragma once

#include "runtime/message_boxes.h"

#include <QPointer>
#include <QWidget>

namespace runtime {

// Message boxes as Qt dialogs: modal, above the program's window, titled with
// the application title, with Polish button texts whatever the locale.
class QtMessageBoxes final : public MessageBoxes {
public:
    void setOwner(QWidget *owner) { m_owner = owner; }
    int show(const QString &prompt, MessageStyle style) override;

private:
    QPointer<QWidget> m_owner;
};

} // namespace runtime
