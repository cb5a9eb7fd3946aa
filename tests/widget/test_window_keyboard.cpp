// The keyboard and the focus as the user meets them: Enter and Space press
// the focused button, Enter in the text box presses nothing, and a click
// beside the controls leaves the focus where it was.

#include "reminder_window_fixture.h"

#include <QApplication>
#include <QSignalSpy>

using namespace widget_tests;

namespace {

const char *const buttons[] = {"restartButton", "hideButton", "firstSiteButton", "secondSiteButton", "signUpButton"};

struct KeyCase {
    const char *focused;
    Qt::Key key;
    const char *pressed; // nullptr: no button
};

void PrintTo(const KeyCase &keyCase, std::ostream *out)
{
    *out << keyCase.focused << " + " << QKeySequence(keyCase.key).toString().toStdString();
}

class KeyOnFocusedControl : public WindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyOnFocusedControl, PressesTheFocusedButtonOnly)
{
    start();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const KeyCase &keyCase = GetParam();
    control(keyCase.focused)->setFocus(Qt::TabFocusReason);
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const char *name : buttons)
        spies.push_back(std::make_unique<QSignalSpy>(control<QPushButton>(name), &QPushButton::clicked));

    QTest::keyClick(QApplication::focusWidget(), keyCase.key);

    for (size_t i = 0; i < spies.size(); ++i) {
        const bool expected = keyCase.pressed && std::string(keyCase.pressed) == buttons[i];
        EXPECT_EQ(spies[i]->count(), expected ? 1 : 0) << buttons[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyOnFocusedControl, ::testing::Values(
    KeyCase{"restartButton", Qt::Key_Return, "restartButton"},
    KeyCase{"hideButton", Qt::Key_Enter, "hideButton"},
    KeyCase{"firstSiteButton", Qt::Key_Return, "firstSiteButton"},
    KeyCase{"secondSiteButton", Qt::Key_Space, "secondSiteButton"},
    KeyCase{"signUpButton", Qt::Key_Return, "signUpButton"},
    KeyCase{"signUpButton", Qt::Key_Space, "signUpButton"},
    KeyCase{"targetMinutesBox", Qt::Key_Return, nullptr},
    KeyCase{"targetMinutesBox", Qt::Key_Enter, nullptr}),
    [](const auto &info) {
        return std::string(info.param.focused) + "_" + std::to_string(info.index);
    });

TEST_F(WindowTest, NoButtonIsADefaultButton)
{
    start();
    for (const char *name : buttons)
        EXPECT_FALSE(control<QPushButton>(name)->isDefault()) << name;
}

TEST_F(WindowTest, ClickBesideTheControlsKeepsTheFocusWhereItWas)
{
    start();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::mouseClick(control("targetMinutesBox"), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), control("targetMinutesBox"));

    // The window between two buttons, a label, and the frame beside its texts.
    for (const QPoint spot : {QPoint(135, 120), QPoint(20, 14), QPoint(240, 160)}) {
        QWidget *target = form->childAt(spot) ? form->childAt(spot) : form.get();
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(form.get(), spot));
        EXPECT_EQ(QApplication::focusWidget(), control("targetMinutesBox"))
            << "a click at " << spot.x() << "," << spot.y() << " on " << target->objectName().toStdString()
            << " moved the focus";
    }
}

} // namespace
