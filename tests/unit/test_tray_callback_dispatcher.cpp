// How the tray icon's clicks are decoded, and the guard that keeps a second
// click from acting while the pop-up menu is still open.

#include "window/tray_callback_dispatcher.h"

#include <gtest/gtest.h>

#include <functional>

using window::TrayCallbackDispatcher;

namespace {

class TrayCallbackDispatcherTest : public testing::Test {
protected:
    int windowShown = 0;
    int menusOpened = 0;
    std::function<void()> whileShowing;
    TrayCallbackDispatcher dispatcher{{
        [this] {
            ++windowShown;
            if (whileShowing)
                whileShowing();
        },
        [this] { ++menusOpened; },
    }};
};

TEST(TrayCallbackDispatcher, EachMessageNumber)
{
    const struct {
        int message;
        int windowShown;
        int menusOpened;
        bool busyAfter;
    } cases[] = {
        {515, 1, 0, false}, // left double-click
        {517, 0, 1, true},  // right button released: busy until the menu closes
        {512, 0, 0, false}, // movement
        {513, 0, 0, false}, // left button down
        {514, 0, 0, false}, // left button up
        {516, 0, 0, false}, // right button down
        {518, 0, 0, false}, // right double-click
        {520, 0, 0, false}, // middle button
        {0, 0, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "message " << c.message);
        int windowShown = 0;
        int menusOpened = 0;
        TrayCallbackDispatcher dispatcher{{[&] { ++windowShown; }, [&] { ++menusOpened; }}};
        dispatcher.deliver(c.message);
        EXPECT_EQ(windowShown, c.windowShown);
        EXPECT_EQ(menusOpened, c.menusOpened);
        EXPECT_EQ(dispatcher.busy(), c.busyAfter);
        EXPECT_EQ(dispatcher.lastMessage(), c.message);
    }
}

TEST_F(TrayCallbackDispatcherTest, StartsIdle)
{
    EXPECT_FALSE(dispatcher.busy());
    EXPECT_EQ(dispatcher.lastMessage(), 0);
}

TEST_F(TrayCallbackDispatcherTest, CallbacksWhileTheMenuIsOpenAreDroppedButRemembered)
{
    dispatcher.deliver(517);
    ASSERT_EQ(menusOpened, 1);
    ASSERT_TRUE(dispatcher.busy());

    for (int message : {515, 517, 512, 514}) {
        SCOPED_TRACE(testing::Message() << "message " << message);
        dispatcher.deliver(message);
        EXPECT_EQ(dispatcher.lastMessage(), message);
        EXPECT_TRUE(dispatcher.busy());
    }
    EXPECT_EQ(menusOpened, 1);
    EXPECT_EQ(windowShown, 0);

    dispatcher.menuClosed();
    EXPECT_FALSE(dispatcher.busy());
    EXPECT_EQ(dispatcher.lastMessage(), 514);

    dispatcher.deliver(515);
    EXPECT_EQ(windowShown, 1);
    dispatcher.deliver(517);
    EXPECT_EQ(menusOpened, 2);
}

TEST_F(TrayCallbackDispatcherTest, CallbackArrivingWhileTheWindowIsShownIsDropped)
{
    // Showing the window can run other events before it returns.
    whileShowing = [this] {
        dispatcher.deliver(517);
        dispatcher.deliver(515);
    };
    dispatcher.deliver(515);
    EXPECT_EQ(windowShown, 1);
    EXPECT_EQ(menusOpened, 0);
    EXPECT_EQ(dispatcher.lastMessage(), 515);
    EXPECT_FALSE(dispatcher.busy());
}

} // namespace
