#include "runtime/desktop/qt_message_boxes.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace runtime {

int QtMessageBoxes::show(const QString &prompt, MessageStyle style)
{
    // A hidden owner would keep the box from coming up where the user looks.
    QWidget *owner = m_owner && m_owner->isVisible() ? m_owner.data() : nullptr;
    QMessageBox box(owner);
    box.setWindowTitle(applicationTitle);
    box.setTextFormat(Qt::PlainText);
    QString text = prompt;
    box.setText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box.setWindowModality(Qt::ApplicationModal);

    if (style == StyleYesNoInformation) {
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("Tak"));
        box.button(QMessageBox::No)->setText(QStringLiteral("Nie"));
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? AnswerYes : AnswerNo;
    }
    box.setIcon(QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.exec();
    return AnswerOk;
}

} // namespace runtime
