// The count as the user sees it, tick by tick, and the moment the alert comes.

#include "countdown/countdown_clock.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <vector>

using countdown::CountdownClock;
using countdown::CountdownValues;

namespace {

// Drives a CountdownClock by hand, one tick() call per simulated second, with no event loop or
// real time involved. The fixture plays the window: four callbacks give the clock its target text,
// copy its values to `shown`, record an Expiry and stop the count, and clear `ticking`. A test
// sets `target`, calls restart() and then runTicks(), which ends early once the clock has stopped
// its timer. What the clock holds is checked through expectValues(), and the moment of the alert
// through `expiries`.
struct Expiry {
    int tick = 0;            // ticks since the last restart
    CountdownValues atAlert; // the clock's values when the alert starts
    CountdownValues shown;   // what the window showed when the alert starts
};

// The window's side of the clock: the target box, what is on screen, and an
// alert that stops the count the way the real one does.
class CountdownClockTest : public testing::Test {
protected:
    // The window starts its timer with the count, and the clock stops it.
    void restart()
    {
        // The clock is restarted first; `ticking` and the tick number then start afresh, so
        // Expiry::tick counts from here.
        clock.restart();
        ticking = true;
        ticksSinceRestart = 0;
    }

    void runTicks(int count)
    {
        // An alert clears `ticking` from within tick(), which ends the loop, so a test may ask for
        // far more ticks than the count needs.
        for (int i = 0; i < count && ticking; ++i) {
            // Counted before the tick, because the alert callback runs inside tick() and records
            // this number as the tick that fired.
            ++ticksSinceRestart;
            clock.tick();
        }
    }

    void expectValues(int tickCount, const char *secondsDisplay, const char *elapsedMinutes) const
    {
        EXPECT_EQ(clock.values().tickCount, tickCount);
        EXPECT_EQ(clock.values().secondsDisplay, QString::fromUtf8(secondsDisplay));
        EXPECT_EQ(clock.values().elapsedMinutes, QString::fromUtf8(elapsedMinutes));
    }

    // Read through a callback, so a test can change it in mid-count. The default of 20 minutes
    // lies beyond the ticks of the tests that expect no alert from it.
    QString target = QStringLiteral("20");
    bool ticking = false;
    int ticksSinceRestart = 0;
    CountdownValues shown;
    std::vector<Expiry> expiries;

    // Declared after the members its callbacks use, so they are built before it and destroyed
    // after it.
    CountdownClock clock{{
        [this] { return target; },
        [this] { shown = clock.values(); },
        [this] {
            // Recorded before stop(), which sets the tick count to 0 and the minutes to
            // "Zatrzymane"; afterwards the values at the alert would be lost.
            expiries.push_back({ticksSinceRestart, clock.values(), shown});
            clock.stop();
        },
        [this] { ticking = false; },
    }};
};

TEST_F(CountdownClockTest, StartsStoppedWithTheDesignTexts)
{
    EXPECT_FALSE(clock.isRunning());
    expectValues(0, ":00", "Zatrzymane");
}

TEST_F(CountdownClockTest, TimelineAcrossTheFirstMinutes)
{
    restart();
    EXPECT_TRUE(clock.isRunning());
    // The seconds display keeps its text until the first tick.
    expectValues(0, ":00", "0");

    // A full minute sets tickCount back to 0 but displays \":60\", never \":00\": tick 60 gives 0,
    // \":60\" and \"1\", and tick 61 gives 1, \":01\" and \"1\".
    const struct {
        int tick;
        int tickCount;
        const char *secondsDisplay;
        const char *elapsedMinutes;
    } timeline[] = {
        {1, 1, ":01", "0"},    {9, 9, ":09", "0"},   {10, 10, ":10", "0"},
        {59, 59, ":59", "0"},  {60, 0, ":60", "1"},  {61, 1, ":01", "1"},
        {119, 59, ":59", "1"}, {120, 0, ":60", "2"}, {121, 1, ":01", "2"},
    };
    for (const auto &step : timeline) {
        // The table holds ticks since the restart, so only the difference is run: from 10 to 59
        // that is 49 ticks.
        runTicks(step.tick - ticksSinceRestart);
        SCOPED_TRACE(testing::Message() << "after tick " << step.tick);
        ASSERT_EQ(ticksSinceRestart, step.tick);
        expectValues(step.tickCount, step.secondsDisplay, step.elapsedMinutes);
        EXPECT_EQ(shown.secondsDisplay, clock.values().secondsDisplay);
    }
    EXPECT_TRUE(expiries.empty());
}

TEST_F(CountdownClockTest, AlertComesWhenTheElapsedMinutesEqualTheTarget)
{
    // Text is compared as a number: blanks in front, leading zeros, \".0\" and trailing words do
    // not matter. Text with no number counts as 0, which equals the elapsed minutes at the very
    // first tick, so the alert comes at tick 1.
    const struct {
        const char *target;
        int tick;
        const char *secondsDisplay;
        const char *elapsedMinutes;
    } cases[] = {
        {"1", 60, ":60", "1"},           {"2", 120, ":60", "2"},     {"20", 1200, ":60", "20"},
        {" 20", 1200, ":60", "20"},      {"020", 1200, ":60", "20"}, {"20.0", 1200, ":60", "20"},
        {"20 minut", 1200, ":60", "20"}, {"0", 1, ":01", "0"},       {"", 1, ":01", "0"},
        {"admin", 1, ":01", "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("target: \"") + c.target + "\"");
        expiries.clear();
        target = QString::fromUtf8(c.target);
        restart();
        // Three hours of ticks, well past the longest case of 1200, so a late alert would show up
        // as a wrong tick and not as a missing one.
        runTicks(3 * 60 * 60);
        ASSERT_EQ(expiries.size(), 1u);
        EXPECT_EQ(expiries[0].tick, c.tick);
        EXPECT_EQ(expiries[0].atAlert.secondsDisplay, QString::fromUtf8(c.secondsDisplay));
        EXPECT_EQ(expiries[0].atAlert.elapsedMinutes, QString::fromUtf8(c.elapsedMinutes));
    }
}

TEST_F(CountdownClockTest, TargetThatIsNoWholeCountNeverFires)
{
    // The last two are past any count: they must not read as 0.
    for (const QString &text : {QStringLiteral("2.5"), QStringLiteral("-3"), QStringLiteral("-1"),
                                QStringLiteral("0.5"), QStringLiteral("1e400"), QString(401, u'9')}) {
        // Cut to 20 characters to keep the 401-digit target out of the failure message.
        SCOPED_TRACE("target: \"" + text.left(20).toStdString() + "\"");
        expiries.clear();
        target = text;
        restart();
        // Ten minutes take the count past 2 and 3, where a target rounded from 2.5 or stripped of
        // its minus sign would fire.
        runTicks(10 * 60);
        EXPECT_TRUE(expiries.empty());
        EXPECT_TRUE(clock.isRunning());
        expectValues(0, ":60", "10");
    }
}

TEST_F(CountdownClockTest, TargetLoweredBelowTheCountNeverFires)
{
    restart();
    runTicks(7 * 60);
    expectValues(0, ":60", "7");
    // The alert needs equality, not \"at least\": with the count already at 7, a target of 5 is
    // behind it and the count runs on through 8 and 10.
    target = QStringLiteral("5");
    runTicks(60);
    EXPECT_EQ(clock.values().elapsedMinutes, QStringLiteral("8"));
    runTicks(120);
    EXPECT_EQ(clock.values().elapsedMinutes, QStringLiteral("10"));
    EXPECT_TRUE(expiries.empty());
    EXPECT_TRUE(clock.isRunning());
}

TEST_F(CountdownClockTest, TargetTypedEqualToTheCountFiresAtTheNextTick)
{
    restart();
    // Stops 23 seconds into the eighth minute, to show that the target is compared at each tick
    // and not just when a minute fills up.
    runTicks(7 * 60 + 23);
    expectValues(23, ":23", "7");
    target = QStringLiteral("7");
    runTicks(1);
    ASSERT_EQ(expiries.size(), 1u);
    EXPECT_EQ(expiries[0].tick, 7 * 60 + 24);
    EXPECT_EQ(expiries[0].atAlert.secondsDisplay, QStringLiteral(":24"));
    EXPECT_EQ(expiries[0].atAlert.elapsedMinutes, QStringLiteral("7"));
}

TEST_F(CountdownClockTest, RestartDuringACountStartsOverAndKeepsTheSecondsUntilTheNextTick)
{
    target = QStringLiteral("1");
    restart();
    runTicks(45);
    // Called on the clock directly while `ticking` is still true; the tick number is therefore
    // reset by hand.
    clock.restart();
    ticksSinceRestart = 0;
    EXPECT_TRUE(clock.isRunning());
    expectValues(0, ":45", "0");
    EXPECT_EQ(shown.elapsedMinutes, QStringLiteral("0"));

    runTicks(1);
    expectValues(1, ":01", "0");
    // One tick has gone already, so the alert comes at the 59th of these and the loop ends there.
    // Counted from the first start, it would have come after 15 ticks.
    runTicks(60);
    // The minute counts from the restart, not from the first start.
    ASSERT_EQ(expiries.size(), 1u);
    EXPECT_EQ(expiries[0].tick, 60);
}

TEST_F(CountdownClockTest, AfterTheAlertTheLastSecondsStayUntilTheFirstTickOfTheNextCount)
{
    const struct {
        const char *target;
        const char *secondsDisplay;
    } cases[] = {{"1", ":60"}, {"0", ":01"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("target: \"") + c.target + "\"");
        expiries.clear();
        target = QString::fromUtf8(c.target);
        restart();
        runTicks(2 * 60);
        ASSERT_EQ(expiries.size(), 1u);
        EXPECT_FALSE(clock.isRunning());
        // Stopping resets the count and the minutes but leaves the seconds text of the last tick.
        expectValues(0, c.secondsDisplay, "Zatrzymane");
        EXPECT_EQ(shown.elapsedMinutes, QStringLiteral("Zatrzymane"));

        // Raised before the restart, since a target of 0 would fire again at the first tick.
        target = QStringLiteral("20");
        restart();
        expectValues(0, c.secondsDisplay, "0");
        runTicks(1);
        expectValues(1, ":01", "0");
    }
}

TEST_F(CountdownClockTest, WindowShowsTheTickBeforeTheAlertWaits)
{
    target = QStringLiteral("1");
    restart();
    runTicks(60);
    ASSERT_EQ(expiries.size(), 1u);
    // The window is told of tick 60 before the alert callback runs; in the other order it would
    // still show \":59\" and \"0\" while the alert waits.
    EXPECT_EQ(expiries[0].shown.secondsDisplay, QStringLiteral(":60"));
    EXPECT_EQ(expiries[0].shown.elapsedMinutes, QStringLiteral("1"));
    EXPECT_EQ(expiries[0].shown.tickCount, expiries[0].atAlert.tickCount);
}

} // namespace
