// Where a window or a box goes to be centred on another, and how the work
// area's edges hold it.

#include "window_manager/centring.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

TEST(Centring, CentredWithinKeepsTheFrameInTheWorkAreaAsFarAsItFits)
{
    const QRectF workArea(0, 30, 1000, 700); // a panel along the top
    const struct {
        const char *name;
        QRectF over;
        QSizeF frame;
        QPointF corner;
    } cases[] = {
        {"in the middle", {400, 300, 200, 100}, {100, 50}, {450, 325}},
        {"near the left edge", {-50, 300, 100, 100}, {200, 50}, {0, 325}},
        {"near the right edge", {950, 300, 100, 100}, {200, 50}, {800, 325}},
        {"under the top panel", {400, 0, 200, 40}, {100, 100}, {450, 30}},
        {"near the bottom", {400, 700, 200, 60}, {100, 100}, {450, 630}},
        {"wider than the work area", {400, 300, 200, 100}, {1200, 50}, {0, 325}},
        {"taller than the work area", {400, 300, 200, 100}, {100, 800}, {450, 30}},
        {"in a second screen's area", {1400, 300, 200, 100}, {100, 50}, {900, 325}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(window_manager::centredWithin(c.over, c.frame, workArea), c.corner) << c.name;
}

TEST(Centring, KeptOnScreensLeavesAPlaceTheScreensHoldAndBringsBackOneTheyNoLongerDo)
{
    const QRect left(0, 0, 1024, 740);      // the primary screen, a panel along the bottom
    const QRect right(1024, 0, 1024, 768);  // a second screen beside it
    const QRect frame(1400, 300, 273, 290); // the window, frame and all
    const struct {
        const char *name;
        QRect frame;
        QList<QRect> workAreas;
        QPoint corner;
    } cases[] = {
        {"on the second screen", frame, {left, right}, {1400, 300}},
        {"across both screens", frame.translated(-500, 0), {left, right}, {900, 300}},
        {"its screen unplugged", frame, {left}, {376, 225}}, // 375.5 rounded, as at the start
        {"its screen shrunk under it", {998, 300, 273, 290}, {left}, {1024 - 273, 300}},
        {"below the work area", {100, 600, 273, 290}, {left}, {100, 740 - 290}},
        {"larger than what is left", {1400, 300, 1100, 800}, {left}, {0, 0}},
        {"no screens known", frame, {}, {1400, 300}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(window_manager::keptOnScreens(c.frame, c.workAreas), c.corner) << c.name;
}

TEST(Centring, CentredOnMayLeaveTheArea)
{
    EXPECT_EQ(window_manager::centredOn({0, 0, 100, 100}, {300, 40}), QPointF(-100, 30));
    EXPECT_EQ(window_manager::centredOn({10, 20, 101, 51}, {50, 20}), QPointF(35.5, 35.5));
}

} // namespace
