// A window that takes the keyboard draws itself again, though nothing in it
// looks different: a Wayland compositor may move a new window to its place
// only with the window's next frame.

#include "window/activation_redraw.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class PaintCounter final : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

void activate(QWidget &widget)
{
    widget.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
    // Whatever showing and activating set off is drawn before the test counts.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

TEST(ActivationRedraw, AWindowThatTakesTheKeyboardBackDrawsItselfAgain)
{
    window::redrawOnActivation(*qApp);
    PaintCounter first;
    PaintCounter second;
    first.show();
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    activate(first);
    activate(second);

    const int before = first.paints;
    const int secondBefore = second.paints;
    activate(first);
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.paints > before; })) << "no frame after taking the keyboard";
    EXPECT_EQ(second.paints, secondBefore) << "the window that lost the keyboard drew itself too";
}

} // namespace
