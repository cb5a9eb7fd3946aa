// What the window asks of the window manager, through a recording stand-in:
// the frame at start, the task list on the way into the tray and back, the
// start state and the question's stacking when the alert brings the window
// back, and the virtual desktop in use when it is on the screen already.

#include "reminder_window_fixture.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

using namespace widget_tests;

namespace {

// How far the centre of the window's frame, frame and all, lies from the
// centre of the work area.
QPointF offCentre(const QWidget &window, const QMarginsF &frame)
{
    const QRectF outer = QRectF(window.geometry()).marginsAdded(frame);
    return outer.center() - QRectF(QGuiApplication::primaryScreen()->availableGeometry()).center();
}

bool nearlyCentred(const QPointF &offset)
{
    return qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1;
}

class WindowManagerCalls : public WindowTest {
protected:
    // Counting, with the target reached at the next tick, put away in the
    // tray; the calls so far forgotten.
    void hideWhileCounting(const QString &target = QStringLiteral("20"))
    {
        start();
        control<QLineEdit>("targetMinutesBox")->setText(target);
        click("restartButton");
        windowManager.calls.clear();
        click("hideButton");
        ASSERT_FALSE(form->isVisible());
        ASSERT_TRUE(tray.shown);
    }
};

TEST_F(WindowManagerCalls, TheFrameIsAskedAsTheWindowIsMadeAndCentredFrameAndAll)
{
    const QMarginsF expected(4, 28, 4, 4);
    windowManager.frame = expected;
    create();
    EXPECT_EQ(windowManager.calls, QStringList{"askFrame"}) << "asked only once the window is shown";

    form->showCentred();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(windowManager.calls, (QStringList{"askFrame", "whenFrameDiffers"}));
    EXPECT_PRED1(nearlyCentred, offCentre(*form, expected));

    // The window manager draws another frame than it said: centred anew.
    const QMarginsF drawn(10, 60, 10, 10);
    windowManager.reportFrame(drawn);
    EXPECT_PRED1(nearlyCentred, offCentre(*form, drawn));
}

TEST_F(WindowManagerCalls, HidingIntoTheTrayLeavesTheTaskListOnce)
{
    hideWhileCounting();
    tick(2);

    EXPECT_EQ(windowManager.calls, QStringList{"leaveTaskList"});
}

TEST_F(WindowManagerCalls, TheAlertStartsTheWindowNormalThenAsksWhetherTheQuestionStaysAbove)
{
    for (const bool staysAbove : {true, false}) {
        SCOPED_TRACE(staysAbove ? "the question stays above" : "the window is waited for");
        windowManager.questionsStayAbove = staysAbove;
        hideWhileCounting(QStringLiteral("0"));
        QStringList callsAtQuestion;
        boxes.onShow = [&](const ShownBox &) { callsAtQuestion = windowManager.calls; };

        tick();

        ASSERT_EQ(boxes.shown.size(), 1u);
        // Still off the task list: once in the tray, the program stays so for
        // the run, its questions included.
        EXPECT_EQ(callsAtQuestion, (QStringList{"leaveTaskList", "startNormal", "questionsStayAboveTheirWindow"}));
        EXPECT_TRUE(form->isVisible());
        form.reset();
        boxes.shown.clear();
    }
}

TEST_F(WindowManagerCalls, ATrayGoneForThreeChecksPutsTheWindowMinimisedOnTheTaskListEachTime)
{
    hideWhileCounting();
    for (const int loss : {1, 2, 3}) {
        SCOPED_TRACE(loss);
        windowManager.calls.clear();
        tray.available = false;

        tick(2);
        EXPECT_EQ(windowManager.calls, QStringList()) << "two checks are not yet a tray gone";
        tick();

        // Hidden while minimised the last time, the window would map normal
        // unless asked to start minimised again.
        EXPECT_EQ(windowManager.calls, (QStringList{"rejoinTaskList", "startMinimised"}));
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->isMinimized());

        // The tray is back: into it again, off the task list once more.
        tray.available = true;
        tick();
        EXPECT_EQ(windowManager.calls.last(), QStringLiteral("leaveTaskList"));
        EXPECT_FALSE(form->isVisible());
    }
}

TEST_F(WindowManagerCalls, TheAlertOverTheShownWindowBringsItToTheDesktopInUseBeforeItAsks)
{
    start();
    control<QLineEdit>("targetMinutesBox")->setText(QStringLiteral("0"));
    click("restartButton");
    windowManager.calls.clear();
    QStringList callsAtQuestion;
    boxes.onShow = [&](const ShownBox &) { callsAtQuestion = windowManager.calls; };

    tick();

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(callsAtQuestion, (QStringList{"bringToDesktopInUse", "questionsStayAboveTheirWindow"}));
}

} // namespace
