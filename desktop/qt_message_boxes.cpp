#include "desktop/qt_message_boxes.h"

#include "window_manager/centring.h"
#include "window_manager/window_frame.h"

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
#include <cmath>

namespace desktop {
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
        // Once shown, the box keeps its size and place. Qt may still be
        // reading the window manager's notices of the box's earlier sizes
        // and places, and a size set now would go out with one of those
        // places (some window managers report the screen's corner at first).
        if (event->type() == QEvent::LayoutRequest && isVisible())
            return QDialog::event(event);
        const bool handled = QMessageBox::event(event);
        // QMessageBox sizes itself again on these; the fit comes after. Sent
        // before the box maps, Show comes once its size is settled: the box
        // is then fitted and placed frame and all.
        if (event->type() == QEvent::LayoutRequest)
            fitPromptAndTitle(QMarginsF());
        if (event->type() == QEvent::Show) {
            const QMarginsF frame = window_manager::expectedFrameMargins(this);
            fitPromptAndTitle(frame);
            placeOverOwner(frame);
        }
        return handled;
    }

private:
    // Centred on the owner where the owner was put, frame and all, or on
    // the screen without one; within the work area as far as it fits.
    void placeOverOwner(const QMarginsF &frame)
    {
        QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
        QScreen *onScreen = owner ? owner->screen() : screen();
        if (!onScreen)
            return;
        const QRectF workArea = onScreen->availableGeometry();
        // The owner framed as the box is: Qt's own idea of the owner's frame
        // lags behind a window shown a moment ago or moved by the window
        // manager.
        const QRectF over = owner ? QRectF(owner->geometry()).marginsAdded(frame) : workArea;
        const QPointF corner = window_manager::centredWithin(over, QSizeF(size()).grownBy(frame), workArea);
        setGeometry(QRect((corner + QPointF(frame.left(), frame.top())).toPoint(), size()));
    }

    // Within the work area, frame and all, whatever the prompt holds.
    void fitPromptAndTitle(const QMarginsF &frame)
    {
        auto *prompt = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (!prompt || !layout() || !screen())
            return;
        const QSizeF inner = QRectF(screen()->availableGeometry()).marginsRemoved(frame).size();
        const QSize room(static_cast<int>(std::floor(inner.width())),
                         static_cast<int>(std::floor(inner.height())));
        const int available = room.width();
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
        setFixedSize(width, std::min(height, room.height()));
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    }
};

// Modal, titled with the application title, showing the text as it is.
void prepare(QMessageBox &box, const QString &text)
{
    box.setWindowTitle(services::applicationTitle);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setWindowModality(Qt::ApplicationModal);
}

} // namespace

bool QtMessageBoxes::ask(const QString &question)
{
    PromptBox box(shownOwner());
    prepare(box, question);
    box.setIcon(QMessageBox::Information);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Tak"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Nie"));
    // Enter answers "Tak" whatever order the desktop gives the buttons.
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtMessageBoxes::tell(const QString &message)
{
    PromptBox box(shownOwner());
    prepare(box, message);
    box.setIcon(QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.exec();
}

// A hidden owner would keep the box from coming up where the user looks.
QWidget *QtMessageBoxes::shownOwner() const
{
    return m_owner && m_owner->isVisible() ? m_owner.data() : nullptr;
}

} // namespace desktop
