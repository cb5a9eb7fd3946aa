// The keyboard and the focus as the user meets them: Enter and Space press
// the focused button, Enter in the text box presses nothing, and a click
// beside the controls leaves the focus where it was; the minutes box takes a
// paste whole or not at all.

#include "reminder_window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>

using namespace widget_tests;

namespace {

// Object names of the push buttons. The key test keeps its spies in this same order and pairs the
// two by index.
const char *const buttons[] = {"restartButton", "hideButton", "firstSiteButton", "secondSiteButton",
                               "signUpButton"};

// A control given the focus by its object name, the key sent to it, and the button that has to
// report a click.
struct KeyCase {
    const char *focused;
    Qt::Key key;
    const char *pressed; // nullptr: no button
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeyCase. Without it a failure would print the bytes of the struct.
void PrintTo(const KeyCase &keyCase, std::ostream *out)
{
    *out << keyCase.focused << " + " << QKeySequence(keyCase.key).toString().toStdString();
}

class KeyOnFocusedControl : public WindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyOnFocusedControl, PressesTheFocusedButtonOnly)
{
    start();
    // Only an active window has a focus widget. Without the wait, focusWidget() below could be
    // null and the key would have nowhere to go.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const KeyCase &keyCase = GetParam();
    control(keyCase.focused)->setFocus(Qt::TabFocusReason);
    // A QSignalSpy can be neither copied nor moved, so the vector holds pointers. The spies are
    // attached before the key is sent and cover all the buttons, which also catches a press that
    // lands on the wrong one.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const char *name : buttons)
        spies.push_back(std::make_unique<QSignalSpy>(control<QPushButton>(name), &QPushButton::clicked));

    QTest::keyClick(QApplication::focusWidget(), keyCase.key);

    for (size_t i = 0; i < spies.size(); ++i) {
        // The null check comes first, as a std::string must not be built from nullptr. For the
        // text box rows it makes every expected count 0. The string also compares the text of the
        // names, not their addresses.
        const bool expected = keyCase.pressed && std::string(keyCase.pressed) == buttons[i];
        EXPECT_EQ(spies[i]->count(), expected ? 1 : 0) << buttons[i];
    }
}

// Key_Return is the main Enter key and Key_Enter the one on the keypad. Qt reports them as
// different keys, so both are tried on buttons and in the text box.
INSTANTIATE_TEST_SUITE_P(Keys, KeyOnFocusedControl,
                         ::testing::Values(KeyCase{"restartButton", Qt::Key_Return, "restartButton"},
                                           KeyCase{"hideButton", Qt::Key_Enter, "hideButton"},
                                           KeyCase{"firstSiteButton", Qt::Key_Return, "firstSiteButton"},
                                           KeyCase{"secondSiteButton", Qt::Key_Space, "secondSiteButton"},
                                           KeyCase{"signUpButton", Qt::Key_Return, "signUpButton"},
                                           KeyCase{"signUpButton", Qt::Key_Space, "signUpButton"},
                                           KeyCase{"targetMinutesBox", Qt::Key_Return, nullptr},
                                           KeyCase{"targetMinutesBox", Qt::Key_Enter, nullptr}),
                         [](const auto &info) {
                             // The index keeps the test names unique where a control comes up
                             // twice: signUpButton_4 for Return and signUpButton_5 for Space.
                             return std::string(info.param.focused) + "_" + std::to_string(info.index);
                         });

TEST_F(WindowTest, NoButtonIsADefaultButton)
{
    // In a Qt dialog a default button is pressed by Enter even from a text box, which the key
    // cases above rule out.
    start();
    for (const char *name : buttons)
        EXPECT_FALSE(control<QPushButton>(name)->isDefault()) << name;
}

TEST_F(WindowTest, ClickBesideTheControlsKeepsTheFocusWhereItWas)
{
    start();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Puts the focus in the text box first; each click in the loop is then compared with that
    // starting point.
    QTest::mouseClick(control("targetMinutesBox"), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), control("targetMinutesBox"));

    // The window between two buttons, a label, and the frame beside its texts.
    for (const QPoint spot : {QPoint(135, 120), QPoint(20, 14), QPoint(240, 160)}) {
        // childAt() returns null where only the window itself lies under the spot, and the click
        // then goes to the form.
        QWidget *target = form->childAt(spot) ? form->childAt(spot) : form.get();
        // mouseClick() takes a point in the target's own coordinates. The frame stands at (8,
        // 128), so the spot (240, 160) becomes (232, 32) on it.
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(form.get(), spot));
        EXPECT_EQ(QApplication::focusWidget(), control("targetMinutesBox"))
            << "a click at " << spot.x() << "," << spot.y() << " on " << target->objectName().toStdString()
            << " moved the focus";
    }
}

// As many characters as the minutes box holds.
constexpr int boxHolds = 4096;

TEST_F(WindowTest, MinutesBoxTakesAPasteWholeOrNotAtAll)
{
    // A selected text is replaced by the paste, otherwise the paste goes behind it. Behind "45",
    // 4095 characters make 4097 and are refused, while 4094 make exactly 4096 and are taken. A
    // refused paste leaves the old text as it was, with no part of the new one.
    const struct {
        const char *name;
        QString held;
        bool selectAll;
        QString pasted;
        QString after;
    } cases[] = {
        {"as much as it holds, over what it held", QStringLiteral("45"), true, QString(boxHolds, u'7'),
         QString(boxHolds, u'7')},
        {"one more: cut, another number", QStringLiteral("45"), true, QString(boxHolds + 1, u'7'),
         QStringLiteral("45")},
        {"after what it held, one more in all", QStringLiteral("45"), false, QString(boxHolds - 1, u'7'),
         QStringLiteral("45")},
        {"after what it held, as much as it holds", QStringLiteral("45"), false, QString(boxHolds - 2, u'7'),
         QStringLiteral("45") + QString(boxHolds - 2, u'7')},
        {"ten megabytes", QStringLiteral("45"), true, QString(10 << 20, u'7'), QStringLiteral("45")},
    };
    start();
    auto *box = control<QLineEdit>("targetMinutesBox");
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        // The rows share one box, so each puts its own text back before it pastes.
        box->setText(entry.held);
        box->setFocus();
        // end(false) moves the cursor behind the text without selecting it, so that the paste adds
        // and does not replace.
        if (entry.selectAll)
            box->selectAll();
        else
            box->end(false);
        QGuiApplication::clipboard()->setText(entry.pasted);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        // The size is compared first and the text through EXPECT_TRUE, so a failure prints two
        // numbers and not thousands of digits.
        EXPECT_EQ(box->text().size(), entry.after.size());
        EXPECT_TRUE(box->text() == entry.after);
    }

    // Typed, the character past the limit is refused too.
    box->setText(QString(boxHolds, u'1'));
    box->end(false);
    // The box is full of ones, so a typed 2 would be seen whether it was added or had replaced a
    // character.
    QTest::keyClick(box, Qt::Key_2);
    EXPECT_TRUE(box->text() == QString(boxHolds, u'1'));
}

} // namespace
