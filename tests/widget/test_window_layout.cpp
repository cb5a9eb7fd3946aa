// The window as it opens: where each control sits, what it reads, its fonts,
// stacking and tab order, and whether the texts fit the places drawn for them.

#include "reminder_window_fixture.h"

#include "links/sites.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

using namespace widget_tests;

namespace {

// Where one control belongs. The rectangle is relative to the container, so the same numbers under
// another parent would mean another place in the window.
struct Placement {
    const char *name;
    const char *container; // "reminderWindow" or "optionsFrame"
    QRect geometry;        // logical pixels: twips / 15
};

// Names the control in GoogleTest's messages in place of the bytes of the struct.
void PrintTo(const Placement &placement, std::ostream *out)
{
    *out << placement.name;
}

class WindowPlacement : public WindowTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(WindowPlacement, ControlSitsWhereTheLayoutPutsIt)
{
    start();
    const Placement &expected = GetParam();
    QWidget *widget = control(expected.name);

    // The parent is checked along with the geometry because the geometry only has a meaning
    // relative to it.
    EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(expected.container));
    EXPECT_EQ(widget->geometry(), expected.geometry);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_TRUE(widget->isEnabled());
    EXPECT_TRUE(widget->toolTip().isEmpty());
}

// The text box at (56, 16) in the frame at (8, 128) lies at (64, 144) in the window, on top of
// targetCaption, which spans x 8 to 160 of the frame. elapsedMinutesLabel has no row: its size
// follows its caption, and a test of its own checks it.
INSTANTIATE_TEST_SUITE_P(Controls, WindowPlacement,
                         ::testing::Values(Placement{"restartButton", "reminderWindow", {8, 56, 257, 25}},
                                           Placement{"hideButton", "reminderWindow", {8, 88, 257, 25}},
                                           Placement{"firstSiteButton", "reminderWindow", {8, 200, 121, 25}},
                                           Placement{"secondSiteButton", "reminderWindow", {144, 200, 121, 25}},
                                           Placement{"signUpButton", "reminderWindow", {8, 232, 257, 25}},
                                           Placement{"optionsFrame", "reminderWindow", {8, 128, 257, 49}},
                                           Placement{"targetMinutesBox", "optionsFrame", {56, 16, 25, 19}},
                                           Placement{"targetCaption", "optionsFrame", {8, 16, 153, 17}},
                                           Placement{"elapsedCaption", "reminderWindow", {8, 8, 137, 17}},
                                           Placement{"secondsLabel", "reminderWindow", {208, 8, 33, 17}},
                                           Placement{"separatorShadow", "reminderWindow", {8, 192, 257, 1}},
                                           Placement{"separatorHighlight", "reminderWindow", {8, 194, 257, 1}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(WindowTest, WindowHasAFixedClientAreaACloseButtonOnlyItsTitleAndIcon)
{
    start();

    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(form->size(), QSize(271, 262));
    EXPECT_EQ(form->minimumSize(), QSize(271, 262));
    EXPECT_EQ(form->maximumSize(), QSize(271, 262));

    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::Window));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << "without it the window manager adds every button";
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));

    EXPECT_EQ(form->windowTitle(), QStringLiteral("Zadarid do Trelk'a"));
    // An icon made from a file name can be non-null and still have no picture, so a 16 by 16
    // pixmap is asked for as well.
    EXPECT_FALSE(form->windowIcon().isNull());
    EXPECT_FALSE(form->windowIcon().pixmap(16, 16).isNull());
}

TEST_F(WindowTest, WindowOpensCentredOnTheScreen)
{
    start();

    // On X11 the frame is unknown until the window maps, so the client area
    // may be what gets centred; either way the window sits in the middle.
    const QPoint screenCentre = form->screen()->availableGeometry().center();
    // manhattanLength() adds the horizontal and the vertical distance. The limit of 1 leaves room
    // for the rounding of a centre to whole pixels; one pixel off in both directions gives 2 and
    // fails.
    const int clientOffset = (form->geometry().center() - screenCentre).manhattanLength();
    const int frameOffset = (form->frameGeometry().center() - screenCentre).manhattanLength();
    EXPECT_LE(std::min(clientOffset, frameOffset), 1)
        << "window at " << form->frameGeometry().x() << "," << form->frameGeometry().y();
}

TEST_F(WindowTest, EveryPartOfTheWindowLiesWithinItsClientArea)
{
    start();

    // A part out of sight would still be found by keyboard focus chains
    // and assistive technology.
    for (const QWidget *child : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Children that are windows themselves, such as menus, are placed on the screen and not in
        // the form, so their geometry cannot be compared with its rectangle. The controls inside
        // the frame are left out by the direct-children search for the same reason: their
        // coordinates are the frame's.
        if (!child->isWindow()) {
            EXPECT_TRUE(form->rect().contains(child->geometry())) << child->objectName().toStdString();
        }
    }
}

TEST_F(WindowTest, ElapsedMinutesStartAtTheirPlaceSizedToItsCaption)
{
    start();
    auto *elapsedMinutesLabel = control<QLabel>("elapsedMinutesLabel");

    EXPECT_EQ(elapsedMinutesLabel->pos(), QPoint(192, 8));
    // Compared with the size hint and not with fixed numbers, because the width of "Zatrzymane"
    // depends on the font in use.
    EXPECT_EQ(elapsedMinutesLabel->size(), elapsedMinutesLabel->sizeHint());
}

TEST_F(WindowTest, EveryControlReadsItsTextAtStart)
{
    start();

    EXPECT_EQ(control<QPushButton>("restartButton")->text(), QStringLiteral("Rozpocznij odliczanie od nowa"));
    EXPECT_EQ(control<QPushButton>("hideButton")->text(), QStringLiteral("Ukryj"));
    // The captions are the bare host names, from the same constants that the link tests build
    // their addresses on.
    EXPECT_EQ(control<QPushButton>("firstSiteButton")->text(), links::firstSiteHost);
    EXPECT_EQ(control<QPushButton>("secondSiteButton")->text(), links::secondSiteHost);
    EXPECT_EQ(control<QPushButton>("signUpButton")->text(), QStringLiteral("Zapisz się do Trelk'a"));
    EXPECT_EQ(control<QGroupBox>("optionsFrame")->title(), QStringLiteral("Opcje"));
    EXPECT_EQ(control<QLabel>("elapsedCaption")->text(), QStringLiteral("Upłynęło:"));
    // The fifteen spaces are part of the caption: they make the gap in which the text box lies.
    // Another number of them would move "minut" under the box or out of the label.
    EXPECT_EQ(control<QLabel>("targetCaption")->text(),
              QStringLiteral("Odliczaj") + QString(15, u' ') + QStringLiteral("minut"));
    EXPECT_EQ(control<QLineEdit>("targetMinutesBox")->text(), QStringLiteral("20"));
    EXPECT_EQ(elapsedMinutesText(), QStringLiteral("Zatrzymane"));
    EXPECT_EQ(secondsText(), QStringLiteral(":00"));
}

TEST_F(WindowTest, OnlyTheCountIsBoldAndAllTextsShareTheWindowsSize)
{
    start();
    // The window's own font is the measure for both loops, so a control that brings its own family
    // or size is caught, whatever font the machine gives.
    const QFont windowFont = form->font();

    for (const char *name : {"elapsedMinutesLabel", "secondsLabel"}) {
        const QFont font = control(name)->font();
        EXPECT_TRUE(font.bold()) << name;
        EXPECT_EQ(font.family(), windowFont.family()) << name;
        EXPECT_DOUBLE_EQ(font.pointSizeF(), windowFont.pointSizeF()) << name;
    }
    for (const char *name :
         {"elapsedCaption", "targetCaption", "targetMinutesBox", "optionsFrame", "restartButton", "hideButton",
          "firstSiteButton", "secondSiteButton", "signUpButton"}) {
        const QFont font = control(name)->font();
        EXPECT_FALSE(font.bold()) << name;
        EXPECT_FALSE(font.italic()) << name;
        EXPECT_EQ(font.family(), windowFont.family()) << name;
        EXPECT_DOUBLE_EQ(font.pointSizeF(), windowFont.pointSizeF()) << name;
    }
    // pointSizeF() keeps the fraction, which pointSize() cannot return. At 96 dots per inch, 8.25
    // points are 11 pixels.
    EXPECT_DOUBLE_EQ(windowFont.pointSizeF(), 8.25);
}

// Names of the container's child controls, bottom of the stack first.
QStringList stackingOrder(const QWidget *container, const QStringList &names)
{
    QStringList order;
    // Qt keeps the child widgets in children() in stacking order: raise() moves one to the end and
    // lower() to the front. The list therefore reads from the bottom up.
    for (const QObject *child : container->children()) {
        const auto *widget = qobject_cast<const QWidget *>(child);
        // The cast gives null for children that are no widgets, and widgets outside the list of
        // names are passed over. A listed control that is missing makes the result shorter, so the
        // comparison still fails.
        if (widget && !widget->isWindow() && names.contains(widget->objectName()))
            order.append(widget->objectName());
    }
    return order;
}

TEST_F(WindowTest, ControlsAreStackedWithSignUpOnTopAndMinutesOverSeconds)
{
    start();
    // Serves twice, as the names to look for and as the order expected of them. A control added to
    // the window is not checked until it is named here.
    const QStringList bottomFirst{"elapsedCaption", "separatorShadow",     "separatorHighlight",
                                  "secondsLabel",   "elapsedMinutesLabel", "restartButton",
                                  "hideButton",     "firstSiteButton",     "secondSiteButton",
                                  "optionsFrame",   "signUpButton"};

    EXPECT_EQ(stackingOrder(form.get(), bottomFirst), bottomFirst);
    // The frame has a stack of its own. The text box has to come after the caption, since it lies
    // over the caption's gap and would otherwise be covered.
    EXPECT_EQ(stackingOrder(control("optionsFrame"), {"targetCaption", "targetMinutesBox"}),
              QStringList({"targetCaption", "targetMinutesBox"}));
    // Where the elapsed minutes and the seconds overlap, the user sees the minutes.
    EXPECT_EQ(form->childAt(control("secondsLabel")->geometry().topLeft() + QPoint(2, 2)),
              control("elapsedMinutesLabel"));
}

TEST_F(WindowTest, NoControlHasTheFocusAtStartAndTabGoesThroughTheControlsInOrder)
{
    start();
    // Keyboard focus is only given in an active window, so the wait comes before the first Tab.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The text box comes between the second site button and the sign-up button, unlike in the
    // stacking order, where its frame lies below only the latter.
    const char *const order[] = {"restartButton",    "hideButton",       "firstSiteButton",
                                 "secondSiteButton", "targetMinutesBox", "signUpButton"};

    for (const char *name : order)
        EXPECT_FALSE(control(name)->hasFocus()) << name << " has the focus before any Tab";

    // Each Tab is sent to the widget the previous one reached. Before the first, none of these
    // controls has the focus, yet some widget must have it, or there would be nothing to send the
    // key to.
    for (const char *name : order) {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), control(name))
            << "expected " << name << ", focus on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    }
}

TEST_F(WindowTest, MinutesBoxSitsInTheCaptionsGapBetweenOdliczajAndMinut)
{
    start();
    const auto *label2 = control<QLabel>("targetCaption");
    const QWidget *text1 = control("targetMinutesBox");
    const QFontMetrics metrics = label2->fontMetrics();
    // contentsRect() is in the label's own coordinates. Adding the label's x brings the text into
    // those of the frame, where the text box has its position too.
    const int textLeft = label2->x() + label2->contentsRect().left();

    const int odliczajEnd = textLeft + metrics.horizontalAdvance(QStringLiteral("Odliczaj"));
    // Measured as one string from the start of the caption, so the result is where "minut" begins
    // behind the word and all its spaces.
    const int minutStart = textLeft + metrics.horizontalAdvance(QStringLiteral("Odliczaj") + QString(15, u' '));
    const int minutEnd = minutStart + metrics.horizontalAdvance(QStringLiteral("minut"));

    EXPECT_LT(odliczajEnd, text1->x()) << "\"Odliczaj\" runs under the text box";
    // right() is the last pixel inside a QRect: 56 + 25 - 1 = 80 for the text box, so "minut" may
    // begin at 81 at the earliest.
    EXPECT_GT(minutStart, text1->geometry().right()) << "\"minut\" starts under the text box";
    // The text's end is the first x behind it, so it is compared with right() + 1, here 8 + 153 =
    // 161. A text that fills the label exactly still passes.
    EXPECT_LE(minutEnd, label2->geometry().right() + 1) << "\"minut\" is cut off";
    // The text box shows a two-digit target whole.
    const auto *edit = control<QLineEdit>("targetMinutesBox");
    // Four pixels are asked for beyond the digits; in a box 25 wide, "20" may take up to 21.
    EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(QStringLiteral("20")) + 4);
}

TEST_F(WindowTest, EveryButtonCaptionFitsItsButton)
{
    start();

    for (const char *name :
         {"restartButton", "hideButton", "firstSiteButton", "secondSiteButton", "signUpButton"}) {
        auto *button = control<QPushButton>(name);
        QStyleOptionButton option;
        // Takes over the button's size, state and font metrics, from which the style works out the
        // contents area. The check is against that area, as the border leaves less room for the
        // caption than the button's full width.
        option.initFrom(button);
        option.text = button->text();
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), contents.width())
            << name << " cuts its caption";
        EXPECT_LE(button->fontMetrics().height(), contents.height()) << name;
    }
}

TEST_F(WindowTest, ElapsedCaptionFitsLeftOfTheCount)
{
    start();
    const auto *elapsedCaption = control<QLabel>("elapsedCaption");
    // The first limit is the label's own width, 137, past which the text is cut. The second is the
    // distance to the count, 192 - 8 = 184, and also guards against the count moving left.
    EXPECT_LE(elapsedCaption->fontMetrics().horizontalAdvance(elapsedCaption->text()), elapsedCaption->width());
    EXPECT_LE(elapsedCaption->fontMetrics().horizontalAdvance(elapsedCaption->text()),
              control("elapsedMinutesLabel")->x() - elapsedCaption->x())
        << "\"Upłynęło:\" runs into the count";
}

// The window's pixels with and without the seconds: equal when nothing of them shows.
bool sekShows(QWidget *form, QWidget *secondsLabel)
{
    const QImage with = form->grab().toImage();
    // Only the seconds label changes between the two grabs, so any pixel that differs belongs to
    // it. grab() draws the widget itself, whatever else is on the screen.
    secondsLabel->hide();
    const QImage without = form->grab().toImage();
    // Shown again before returning, because the callers go on using the label, one of them in a
    // loop.
    secondsLabel->show();
    return with != without;
}

TEST_F(WindowTest, ZatrzymaneCoversTheSeconds)
{
    start();
    const auto *elapsedMinutesLabel = control<QLabel>("elapsedMinutesLabel");
    auto *secondsLabel = control<QLabel>("secondsLabel");

    // Texts the seconds can hold beside "Zatrzymane": ":00" at start, ":60" when the target falls
    // on a full minute, and ":01" after a target of 0.
    for (const QString &seconds : {QStringLiteral(":00"), QStringLiteral(":60"), QStringLiteral(":01")}) {
        // Set directly; the timer is stopped, so no tick writes over it.
        secondsLabel->setText(seconds);
        const QFontMetrics metrics = secondsLabel->fontMetrics();
        // The area of the drawn text, not of the whole label, whose 33 pixels may be wider than
        // the text.
        const QRect secondsText(secondsLabel->pos(), QSize(metrics.horizontalAdvance(seconds), metrics.height()));
        EXPECT_TRUE(elapsedMinutesLabel->geometry().contains(secondsText))
            << "\"Zatrzymane\" ends at x " << elapsedMinutesLabel->geometry().right() << ", the seconds "
            << seconds.toStdString() << " at " << secondsText.right();
        // The rectangles alone do not settle it: a label with a transparent background could lie
        // over the seconds and let them through. The pixels tell whether it does.
        EXPECT_FALSE(sekShows(form.get(), secondsLabel)) << seconds.toStdString() << " shows beside Zatrzymane";
    }
}

TEST_F(WindowTest, TwoDigitMinutesEndLeftOfTheSecondsAndLetThemShow)
{
    start();
    click("restartButton");
    // 720 ticks make twelve minutes, still below the default target of 20, so the count is running
    // and the label holds two digits.
    tick(12 * 60);
    ASSERT_EQ(elapsedMinutesText(), QStringLiteral("12"));
    const auto *elapsedMinutesLabel = control<QLabel>("elapsedMinutesLabel");

    EXPECT_EQ(elapsedMinutesLabel->pos(), QPoint(192, 8));
    EXPECT_EQ(elapsedMinutesLabel->size(), elapsedMinutesLabel->sizeHint());
    // From x 192 to 207 there are 16 pixels for the two digits. A wider label lies above the
    // seconds and would cover their start.
    EXPECT_LE(elapsedMinutesLabel->geometry().right(), 207) << "the minutes run into the seconds at x 208";
    EXPECT_TRUE(sekShows(form.get(), control("secondsLabel")));
}

} // namespace
