// What the tray icon's gestures do, and the guard that keeps a second gesture
// from acting while the pop-up menu is still open.

#include "window/tray_gesture_dispatcher.h"

#include <gtest/gtest.h>

#include <functional>

using services::TrayGesture;
using window::TrayGestureDispatcher;

namespace {

// Drives a dispatcher built on two callbacks that do little more than count: one shows the window,
// the other opens the menu. An open menu keeps the dispatcher busy after perform() has returned,
// until menuClosed() is called, while a restore keeps it busy just as long as its callback runs.
// Gestures that arrive meanwhile are dropped, not queued.
class TrayGestureDispatcherTest : public testing::Test {
protected:
    int windowShown = 0;
    int menusOpened = 0;
    std::function<void()> whileShowing;
    TrayGestureDispatcher dispatcher{{
        [this] {
            ++windowShown;
            // Empty unless a test sets it, and calling an empty std::function throws.
            if (whileShowing)
                whileShowing();
        },
        [this] { ++menusOpened; },
    }};
};

TEST_F(TrayGestureDispatcherTest, RestoreShowsTheWindowAndLeavesTheDispatcherIdle)
{
    EXPECT_FALSE(dispatcher.busy());
    dispatcher.perform(TrayGesture::Restore);
    EXPECT_EQ(windowShown, 1);
    EXPECT_EQ(menusOpened, 0);
    EXPECT_FALSE(dispatcher.busy());
}

TEST_F(TrayGestureDispatcherTest, GesturesWhileTheMenuIsOpenAreDropped)
{
    dispatcher.perform(TrayGesture::OpenMenu);
    ASSERT_EQ(menusOpened, 1);
    ASSERT_TRUE(dispatcher.busy());

    dispatcher.perform(TrayGesture::Restore);
    dispatcher.perform(TrayGesture::OpenMenu);
    EXPECT_EQ(menusOpened, 1);
    EXPECT_EQ(windowShown, 0);
    EXPECT_TRUE(dispatcher.busy());

    // Nothing dropped is replayed now: the counts below rise by the later gestures alone.
    dispatcher.menuClosed();
    EXPECT_FALSE(dispatcher.busy());

    dispatcher.perform(TrayGesture::Restore);
    EXPECT_EQ(windowShown, 1);
    dispatcher.perform(TrayGesture::OpenMenu);
    EXPECT_EQ(menusOpened, 2);
}

TEST_F(TrayGestureDispatcherTest, GestureArrivingWhileTheWindowIsShownIsDropped)
{
    // Showing the window can run other events before it returns.
    whileShowing = [this] {
        dispatcher.perform(TrayGesture::OpenMenu);
        // Runs inside the outer perform(): without the guard this restore would call whileShowing
        // again, without end.
        dispatcher.perform(TrayGesture::Restore);
    };
    dispatcher.perform(TrayGesture::Restore);
    EXPECT_EQ(windowShown, 1);
    EXPECT_EQ(menusOpened, 0);
    EXPECT_FALSE(dispatcher.busy());
}

} // namespace
