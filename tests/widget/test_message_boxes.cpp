// The real message boxes: "Tak" answers Enter, the information icon, the whole
// title, and the prompt's lines kept whole while the screen is wide enough.

#include "countdown/expiry_alert.h"
#include "desktop/qt_message_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Runs look on the next box once it is up and then answers it with the key.
void answerWhenUp(Qt::Key key, const std::function<void(QMessageBox *)> &look)
{
    // Must be called before the box opens: ask() and tell() return only once the box is answered,
    // so this runs from the box's own event loop. It captures by copy because answerWhenUp() has
    // returned by then.
    QTimer::singleShot(0, [=] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr) << "no message box is up";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        // An ASSERT that fails inside look leaves look alone, so the key below is still sent and
        // the box can close.
        look(box);
        // The key goes where a real keystroke would, to the widget with the focus; the box gets it
        // if nothing has the focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, key);
    });
}

// Size, then position, for failure messages: 400 by 200 at 10, 20 reads "400x200+10+20".
std::string shown(const QRect &rect)
{
    return std::to_string(rect.width()) + "x" + std::to_string(rect.height()) + "+" + std::to_string(rect.x())
        + "+" + std::to_string(rect.y());
}

QLabel *promptLabel(QMessageBox *box)
{
    // Found by the object name Qt gives the label inside the box; the result is null if no label
    // bears it.
    return box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
}

TEST(MessageBoxes, QuestionAnswersTakOnEnterAndNieOnEscapeWithTheInformationIcon)
{
    // Key_Return is the main key and Key_Enter the one on the keypad; both must press the default
    // button.
    for (const auto &[key, answer] :
         {std::pair{Qt::Key_Return, true}, std::pair{Qt::Key_Enter, true}, std::pair{Qt::Key_Escape, false}}) {
        answerWhenUp(key, [](QMessageBox *box) {
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Zadarid do Trelk'a"));
            EXPECT_EQ(box->icon(), QMessageBox::Information);
            ASSERT_NE(box->defaultButton(), nullptr);
            EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Tak"));
            // The cast gives both sides the same pointer type for the comparison.
            EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(box->defaultButton()));
        });
        const bool got = desktop::QtMessageBoxes().ask(
            QStringLiteral("Chcesz ukryć program bez włączonego odliczania?"));
        EXPECT_EQ(got, answer) << QKeySequence(key).toString().toStdString();
    }
}

TEST(MessageBoxes, NarrowBoxIsWideEnoughForItsWholeTitle)
{
    answerWhenUp(Qt::Key_Return, [](QMessageBox *box) {
        // The title bar is not part of the widget, so its needs are estimated from the system's
        // title font, in bold for the wider case. A title 150 pixels long in a font 20 high asks
        // for 150 + 3 * 20 = 210.
        QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        titleFont.setBold(true);
        const QFontMetrics metrics(titleFont);
        // The title beside the window's icon and at least two buttons.
        EXPECT_GE(box->width(), metrics.horizontalAdvance(box->windowTitle()) + 3 * metrics.height());
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box->buttons().size(), 1);
    });
    // The text is far shorter than the title, so it cannot be what makes the box wide enough.
    desktop::QtMessageBoxes().tell(QStringLiteral("Błąd"));
}

TEST(MessageBoxes, AlertPromptBreaksOnlyAtItsOwnLineBreaksWhenItFitsTheScreen)
{
    answerWhenUp(Qt::Key_Escape, [](QMessageBox *box) {
        QLabel *label = promptLabel(box);
        ASSERT_NE(label, nullptr);
        // Shown as asked, line breaks and all.
        EXPECT_EQ(label->text(), countdown::alertPrompt(QStringLiteral("20")));
        // Measured in the label's own font, as the width depends on the font in use.
        const int longest = label->fontMetrics().horizontalAdvance(
            QStringLiteral("Po odświeżeniu strony kliknij w przycisk Rozpocznij odliczanie od nowa a potem "
                           "kliknij w przycisk Ukryj"));
        // On a narrower screen wrapping would be right, and the checks below would mean nothing.
        ASSERT_LT(longest, box->screen()->availableGeometry().width()) << "the screen is too narrow for the case";
        EXPECT_FALSE(label->wordWrap());
        EXPECT_GE(label->width(), longest);
        EXPECT_LE(box->width(), box->screen()->availableGeometry().width());
    });
    desktop::QtMessageBoxes().ask(countdown::alertPrompt(QStringLiteral("20")));
}

TEST(MessageBoxes, PromptWiderThanTheScreenIsWrappedWithinIt)
{
    // 2400 characters without a line break, so only word wrap can keep the box within the screen.
    const QString longLine = QStringLiteral("słowo ").repeated(400);
    answerWhenUp(Qt::Key_Return, [](QMessageBox *box) {
        EXPECT_TRUE(promptLabel(box)->wordWrap());
        EXPECT_LE(box->width(), box->screen()->availableGeometry().width());
    });
    desktop::QtMessageBoxes().tell(longLine);
}

TEST(MessageBoxes, PromptTallerThanTheScreenKeepsTheBoxAndItsButtonsOnTheScreen)
{
    // A folder's name may hold line breaks, and a message names the folder.
    const QString manyLines = QStringLiteral("Nie można zapisać pliku licz.txt: /home/")
        + QStringLiteral("linia\n").repeated(300);
    answerWhenUp(Qt::Key_Return, [](QMessageBox *box) {
        const QRect workArea = box->screen()->availableGeometry();
        // Where the box goes, frame and all, is the window manager's to
        // tell; here the box's own size.
        EXPECT_LE(box->height(), workArea.height()) << shown(box->geometry()) << " in " << shown(workArea);
        EXPECT_LE(box->width(), workArea.width()) << shown(box->geometry()) << " in " << shown(workArea);
        for (QAbstractButton *button : box->buttons()) {
            // A button's position is relative to its parent, which need not be the box, so it is
            // mapped to the box's coordinates before comparing with rect(), which starts at 0, 0.
            const QRect place(button->mapTo(box, QPoint()), button->size());
            EXPECT_TRUE(box->rect().contains(place)) << shown(place) << " in " << shown(box->rect());
            // The buttons may not be squeezed below their natural height to make room for the
            // text.
            EXPECT_GE(button->height(), button->sizeHint().height());
        }
    });
    desktop::QtMessageBoxes().tell(manyLines);
}

} // namespace
