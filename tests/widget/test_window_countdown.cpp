// The count as the window shows it: the saved target at start, the restart
// button, the timer's ticks and the alert when the target is reached.

#include "reminder_window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <optional>

using namespace widget_tests;

namespace {

// One row of WindowStart. The file content is raw bytes, so that stray spaces and line ends can be
// part of the case, and an empty optional differs from an empty file: nothing is written at all.
struct SavedTarget {
    const char *name;
    std::optional<QByteArray> liczTxt; // no value: no file
    const char *shown;
};

class WindowStart : public WindowTest, public ::testing::WithParamInterface<SavedTarget> {};

TEST_P(WindowStart, TextBoxShowsTheSavedTargetAndTheCountIsStopped)
{
    // The file has to be in place before start(), because the text box is expected to show its
    // value as soon as the window is up.
    if (GetParam().liczTxt)
        writeFile("licz.txt", *GetParam().liczTxt);
    start();

    EXPECT_EQ(control<QLineEdit>("targetMinutesBox")->text(), QString::fromLatin1(GetParam().shown));
    EXPECT_EQ(elapsedMinutesText(), QStringLiteral("Zatrzymane"));
    EXPECT_EQ(secondsText(), QStringLiteral(":00"));
    EXPECT_FALSE(timer()->isActive());
    EXPECT_EQ(tray.adds, 0);
    EXPECT_TRUE(boxes.shown.empty());
}

// " 45 \r\n" shows as "45", so the spaces and the line end are dropped. A missing file and a saved
// 0 both give 20: zero is no valid saved target, although the alert tests below type it into the
// box and have it count.
INSTANTIATE_TEST_SUITE_P(LiczTxt, WindowStart,
                         ::testing::Values(SavedTarget{"AsSaved", QByteArray(" 45 \r\n"), "45"},
                                           SavedTarget{"Missing", std::nullopt, "20"},
                                           SavedTarget{"Zero", QByteArray(" 0 \r\n"), "20"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(WindowTest, RestartStartsThePreciseOneSecondTimer)
{
    start();
    click("restartButton");

    EXPECT_TRUE(timer()->isActive());
    EXPECT_EQ(timer()->interval(), 1000);
    EXPECT_EQ(timer()->timerType(), Qt::PreciseTimer);
    EXPECT_FALSE(timer()->isSingleShot());
    // Restart writes the minutes at once but leaves the seconds caption alone, so the two labels
    // change at different moments.
    EXPECT_EQ(elapsedMinutesText(), QStringLiteral("0"));
    EXPECT_EQ(secondsText(), QStringLiteral(":00")) << "the seconds change only with the first tick";
}

TEST_F(WindowTest, TicksCountSecondsAndWholeMinutes)
{
    start();
    click("restartButton");

    // The ticks are those added by this step, not the total since the restart; the two texts are
    // what the labels read after them.
    struct Step {
        int ticks;
        const char *seconds;
        const char *minutes;
    };
    // The running totals are 1, 9, 10, 59, 60, 61 and 120. A full minute reads ":60" with the
    // minutes already raised, and the tick after it reads ":01": at total 60 the window shows 1
    // and ":60", at 61 it shows 1 and ":01".
    const Step steps[] = {
        {1, ":01", "0"}, {8, ":09", "0"}, {1, ":10", "0"},  {49, ":59", "0"},
        {1, ":60", "1"}, {1, ":01", "1"}, {59, ":60", "2"},
    };
    int total = 0;
    for (const Step &step : steps) {
        tick(step.ticks);
        total += step.ticks;
        EXPECT_EQ(secondsText(), QString::fromLatin1(step.seconds)) << "after tick " << total;
        EXPECT_EQ(elapsedMinutesText(), QString::fromLatin1(step.minutes)) << "after tick " << total;
    }
    // Two minutes stay below the target of 20 that a start without licz.txt gives, so no alert has
    // stopped the timer.
    EXPECT_TRUE(timer()->isActive());
}

TEST_F(WindowTest, RestartDuringACountStartsOverAndKeepsTheTimerRunning)
{
    start();
    click("restartButton");
    // 65 ticks are one minute and five seconds, which leaves ":05" in the seconds label for the
    // check after the second restart.
    tick(65);
    ASSERT_EQ(elapsedMinutesText(), QStringLiteral("1"));

    click("restartButton");
    EXPECT_EQ(elapsedMinutesText(), QStringLiteral("0"));
    EXPECT_EQ(secondsText(), QStringLiteral(":05")) << "the seconds keep their text until the next tick";
    EXPECT_TRUE(timer()->isActive());

    // ":01" and not ":06" shows that the restart had zeroed the count itself, even while the old
    // seconds were still on display.
    tick();
    EXPECT_EQ(secondsText(), QStringLiteral(":01"));
    EXPECT_EQ(elapsedMinutesText(), QStringLiteral("0"));
}

TEST_F(WindowTest, ElapsedMinutesLabelResizesToEachCaption)
{
    start();
    auto *elapsedMinutesLabel = control<QLabel>("elapsedMinutesLabel");
    // Taken while the label still reads "Zatrzymane"; after the restart it holds a single digit
    // and the wider size is gone.
    const int stoppedWidth = elapsedMinutesLabel->width();

    click("restartButton");
    EXPECT_EQ(elapsedMinutesLabel->size(), elapsedMinutesLabel->sizeHint());
    EXPECT_LT(elapsedMinutesLabel->width(), stoppedWidth);
    // Only the size follows the caption. The left edge stays at x 192, so the label grows and
    // shrinks on its right side.
    EXPECT_EQ(elapsedMinutesLabel->pos(), QPoint(192, 8));

    // Ten minutes are the first caption with two digits, and still below the target of 20. A label
    // that kept the size of "0" would fail the size check here.
    tick(10 * 60);
    ASSERT_EQ(elapsedMinutesText(), QStringLiteral("10"));
    EXPECT_EQ(elapsedMinutesLabel->size(), elapsedMinutesLabel->sizeHint());
    EXPECT_EQ(elapsedMinutesLabel->pos(), QPoint(192, 8));
}

TEST_F(WindowTest, TargetTypedDuringTheCountCountsFromTheNextTick)
{
    start();
    click("restartButton");
    // 125 ticks are two minutes and five seconds, so the minute typed below has already begun when
    // it becomes the target.
    tick(125);
    ASSERT_EQ(elapsedMinutesText(), QStringLiteral("2"));

    control<QLineEdit>("targetMinutesBox")->setText(QStringLiteral("2"));
    // Tick 126 raises the alert at ":06". The target is therefore read again during the count, and
    // the check is not limited to the ticks that complete a minute.
    tick();

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(elapsedMinutesText(), QStringLiteral("Zatrzymane"));
    EXPECT_EQ(secondsText(), QStringLiteral(":06"));
}

// A number pasted whole, as long as the box holds and past any count: the
// box keeps all of it, the count never reaches it, and the close saves a
// value that the next start reads as out of range.
TEST_F(WindowTest, PastedNumberPastAnyCountIsKeptWholeAndNeverAlerts)
{
    start();
    QLineEdit *edit = control<QLineEdit>("targetMinutesBox");
    const QString digits(4096, u'9');
    QApplication::clipboard()->setText(digits);
    edit->setFocus();
    // Selecting all first makes the paste replace the "20" in the box. Added to it, the digits
    // would come to 4098 characters, more than the box holds, and the paste would be refused.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(edit->text().size(), digits.size());

    click("restartButton");
    // An alert within these three minutes would mean that the huge number had been taken for a
    // small target, such as 0 after a failed conversion.
    tick(3 * 60);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(elapsedMinutesText(), QStringLiteral("3"));

    // The close has to end the event loop with code 0, and it comes before the reset because it is
    // what saves the number. The second start() then reads that file and falls back to 20.
    ASSERT_EQ(runEventLoopWith([this] { form->close(); }), 0);
    form.reset();
    start();
    EXPECT_EQ(control<QLineEdit>("targetMinutesBox")->text(), QStringLiteral("20"));
}

// The whole question for a target of 0, line breaks included. The number in it is the target, as
// the test with a target of 1 shows by its "Minęło 1 minut, ".
const QString alertPromptFor0 = QStringLiteral(
    "Minęło 0 minut, możesz odświeżyć stronę w Trelk\n"
    "Po odświeżeniu strony kliknij w przycisk Rozpocznij odliczanie od nowa a potem kliknij w przycisk Ukryj"
    "\n\n"
    "Czy włączyć stronę Trelk'a?");

// The state at the moment the question is up, copied by the onShow callback. Each default is the
// opposite of what the test expects or differs from it, so a callback that never ran cannot pass.
struct WhatTheUserSaw {
    bool windowVisible = false;
    int iconRemovals = 0;
    QString minutes;
    bool timerActive = true;
    int soundsPlayed = 0;
};

// The parameter is the answer to the question: true opens the page from go.txt, false opens
// nothing. What happens up to the question is the same for both.
class WindowAlert : public WindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WindowAlert, TargetReachedInTheTrayBringsTheWindowBackStoppedAndAsks)
{
    const bool answer = GetParam();
    // Only the first line, without its line end, is expected as the opened address.
    writeFile("go.txt", "http://trelk.example/strona?x=1\r\nsecond line\r\n");
    start();
    // With a target of 0 the first tick after the restart raises the alert.
    control<QLineEdit>("targetMinutesBox")->setText(QStringLiteral("0"));
    click("restartButton");
    click("hideButton"); // counting: into the tray without a question
    ASSERT_FALSE(form->isVisible());
    ASSERT_TRUE(tray.shown);
    ASSERT_TRUE(boxes.shown.empty());

    WhatTheUserSaw seen;
    // The answer and the callback are set before tick(), since the question comes up and is
    // answered within that call.
    boxes.answers = {answer};
    boxes.onShow = [&](const ShownBox &) {
        seen = {form->isVisible(), tray.removes, elapsedMinutesText(), timer()->isActive(),
                int(sound.played.size())};
    };
    tick();

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, alertPromptFor0);
    EXPECT_EQ(boxes.shown[0].kind, ShownBox::Question);
    EXPECT_TRUE(seen.windowVisible) << "the question came up over a hidden window";
    EXPECT_EQ(seen.iconRemovals, 1);
    EXPECT_EQ(seen.minutes, QStringLiteral("Zatrzymane"));
    EXPECT_FALSE(seen.timerActive) << "ticks could run on behind the question";
    EXPECT_EQ(seen.soundsPlayed, 1);
    EXPECT_EQ(sound.played, QStringList{path("wycie.wav")});

    // The yes branch waits for the address before it compares; the no branch has nothing to wait
    // for.
    if (answer) {
        waitOpened();
        EXPECT_EQ(shell.openedText(), QStringList{QStringLiteral("http://trelk.example/strona?x=1")});
    } else
        EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(tray.shown);
    EXPECT_FALSE(timer()->isActive());
    EXPECT_EQ(elapsedMinutesText(), QStringLiteral("Zatrzymane"));
    // Stopping changes the minutes caption only. The seconds keep the value of the tick that
    // raised the alert.
    EXPECT_EQ(secondsText(), QStringLiteral(":01"));
    EXPECT_EQ(boxes.shown.size(), 1u) << "a second message followed the question";

    // A restart after the alert counts from zero again.
    click("restartButton");
    EXPECT_EQ(elapsedMinutesText(), QStringLiteral("0"));
    EXPECT_TRUE(timer()->isActive());
}

INSTANTIATE_TEST_SUITE_P(Answer, WindowAlert, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "Yes" : "No"; });

TEST_F(WindowTest, AlertWithTheWindowShownStillRemovesTheIconAndAsksOnce)
{
    start();
    control<QLineEdit>("targetMinutesBox")->setText(QStringLiteral("1"));
    click("restartButton");
    // After 59 ticks the minutes still read 0, one short of the target, so the alert belongs to
    // the 60th tick alone.
    tick(59);
    EXPECT_TRUE(boxes.shown.empty());

    boxes.answers = {false};
    tick();

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("Minęło 1 minut, ")));
    // The icon is removed although the window never went into the tray: the alert does not first
    // ask whether there is one.
    EXPECT_EQ(tray.removes, 1);
    EXPECT_EQ(secondsText(), QStringLiteral(":60"));
    EXPECT_EQ(elapsedMinutesText(), QStringLiteral("Zatrzymane"));
    EXPECT_TRUE(form->isVisible());
}

TEST_F(WindowTest, AlertFromAMinimisedWindowRestoresIt)
{
    // Without a tray, the hide button minimises the window instead of hiding it.
    tray.available = false;
    start();
    control<QLineEdit>("targetMinutesBox")->setText(QStringLiteral("0"));
    click("restartButton");
    click("hideButton");
    ASSERT_TRUE(form->isMinimized());

    // Starts as true, so that the last check passes only if the callback ran and found the window
    // restored.
    bool minimisedWhenAsked = true;
    boxes.onShow = [&](const ShownBox &) { minimisedWhenAsked = form->isMinimized(); };
    tick();

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_FALSE(minimisedWhenAsked) << "the question came up over a minimised window";
}

} // namespace
