// With the window in the tray there is no visible window left; a message box
// closed then must not end the program, as Qt does by default.

#include "reminder_window_fixture.h"

#include "desktop/qt_message_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

using namespace widget_tests;

namespace {

constexpr int endedByTheTest = 42;

TEST_F(WindowTest, MessageBoxClosedWhileTheWindowIsHiddenLeavesTheProgramRunning)
{
    desktop::QtMessageBoxes realBoxes;
    start();
    realBoxes.setOwner(form.get());
    click("restartButton");
    click("hideButton");
    ASSERT_FALSE(form->isVisible());

    bool answered = false;
    const int status = runEventLoopWith([&] {
        // Presses the box's button as soon as the box is up.
        QTimer answerer;
        answerer.setInterval(0);
        QObject::connect(&answerer, &QTimer::timeout, [] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(widget);
                if (box && box->isVisible() && !box->buttons().isEmpty())
                    box->buttons().first()->click();
            }
        });
        answerer.start();
        realBoxes.tell(QStringLiteral("Test"));
        answerer.stop();
        answered = true;
        // Whatever closing the box set off runs first; then the test ends the loop.
        QTimer::singleShot(0, [] { QTimer::singleShot(0, [] { QCoreApplication::exit(endedByTheTest); }); });
    });

    EXPECT_TRUE(answered);
    EXPECT_EQ(status, endedByTheTest) << "closing the message box ended the program";
    EXPECT_FALSE(form->isVisible());
}

} // namespace
