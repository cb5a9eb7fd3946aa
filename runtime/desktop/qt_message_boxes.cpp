#include "runtime/desktop/qt_message_boxes.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace runtime {
namespace {

// The window manager draws the title in a bold face beside its buttons: an
// icon, minimise, maximise and close leave about a square each.
int titleRoom(const QString &title)
{
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    constexpr int titleBarButtons = 4;
    return metrics.horizontalAdvance(title) + titleBarButtons * (metrics.height() + 8);
}

// QMessageBox wraps a prompt wider than half the screen and sizes itself for
// a plain title bar. This box keeps each line of the prompt whole while the
// screen is wide enough for it, and is wide enough for its whole title.
class PromptBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent *event) override
    {
        const bool handled = QMessageBox::event(event);
        // QMessageBox sizes itself again on these; the fit comes after.
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
            fitPromptAndTitle();
        return handled;
    }

private:
    void fitPromptAndTitle()
    {
        auto *prompt = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (!prompt || !layout() || !screen())
            return;
        const int available = screen()->availableGeometry().width();
        int width = this->width();
        if (prompt->wordWrap()) {
            prompt->setWordWrap(false);
            const int unwrapped = layout()->totalMinimumSize().width();
            if (unwrapped <= available)
                width = unwrapped;
            else
                prompt->setWordWrap(true);
        }
        width = std::min(std::max(width, titleRoom(windowTitle())), available);
        layout()->activate();
        const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                         : layout()->totalMinimumSize().height();
        setFixedSize(width, height);
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    }
};

} // namespace

int QtMessageBoxes::show(const QString &prompt, MessageStyle style)
{
    // A hidden owner would keep the box from coming up where the user looks.
    QWidget *owner = m_owner && m_owner->isVisible() ? m_owner.data() : nullptr;
    PromptBox box(owner);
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
        // Enter answers "Tak" whatever order the desktop gives the buttons.
        box.setDefaultButton(QMessageBox::Yes);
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
