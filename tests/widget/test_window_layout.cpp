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

struct Placement {
    const char *name;
    const char *container; // "Form1" or "Frame1"
    QRect geometry;        // logical pixels: twips / 15
};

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

    EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(expected.container));
    EXPECT_EQ(widget->geometry(), expected.geometry);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_TRUE(widget->isEnabled());
    EXPECT_TRUE(widget->toolTip().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Controls, WindowPlacement, ::testing::Values(
    Placement{"Command1", "Form1", {8, 56, 257, 25}},
    Placement{"Command2", "Form1", {8, 88, 257, 25}},
    Placement{"Command3", "Form1", {8, 200, 121, 25}},
    Placement{"Command4", "Form1", {144, 200, 121, 25}},
    Placement{"Command5", "Form1", {8, 232, 257, 25}},
    Placement{"Frame1", "Form1", {8, 128, 257, 49}},
    Placement{"Text1", "Frame1", {56, 16, 25, 19}},
    Placement{"Label2", "Frame1", {8, 16, 153, 17}},
    Placement{"Label1", "Form1", {8, 8, 137, 17}},
    Placement{"sek", "Form1", {208, 8, 33, 17}},
    Placement{"Line1", "Form1", {8, 192, 257, 1}},
    Placement{"Line2", "Form1", {8, 194, 257, 1}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WindowTest, WindowHasAFixedClientAreaACloseButtonOnlyItsTitleAndIcon)
{
    start();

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
    EXPECT_FALSE(form->windowIcon().isNull());
    EXPECT_FALSE(form->windowIcon().pixmap(16, 16).isNull());
}

TEST_F(WindowTest, WindowOpensCentredOnTheScreen)
{
    start();

    // On X11 the frame is unknown until the window maps, so the client area
    // may be what gets centred; either way the window sits in the middle.
    const QPoint screenCentre = form->screen()->availableGeometry().center();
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
        if (!child->isWindow()) {
            EXPECT_TRUE(form->rect().contains(child->geometry())) << child->objectName().toStdString();
        }
    }
}

TEST_F(WindowTest, ElapsedMinutesStartAtTheirPlaceSizedToItsCaption)
{
    start();
    auto *minutyLabel = control<QLabel>("Minuty");

    EXPECT_EQ(minutyLabel->pos(), QPoint(192, 8));
    EXPECT_EQ(minutyLabel->size(), minutyLabel->sizeHint());
}

TEST_F(WindowTest, EveryControlReadsItsTextAtStart)
{
    start();

    EXPECT_EQ(control<QPushButton>("Command1")->text(), QStringLiteral("Rozpocznij odliczanie od nowa"));
    EXPECT_EQ(control<QPushButton>("Command2")->text(), QStringLiteral("Ukryj"));
    EXPECT_EQ(control<QPushButton>("Command3")->text(), links::firstSiteHost);
    EXPECT_EQ(control<QPushButton>("Command4")->text(), links::secondSiteHost);
    EXPECT_EQ(control<QPushButton>("Command5")->text(), QStringLiteral("Zapisz się do Trelk'a"));
    EXPECT_EQ(control<QGroupBox>("Frame1")->title(), QStringLiteral("Opcje"));
    EXPECT_EQ(control<QLabel>("Label1")->text(), QStringLiteral("Upłynęło:"));
    EXPECT_EQ(control<QLabel>("Label2")->text(),
              QStringLiteral("Odliczaj") + QString(15, u' ') + QStringLiteral("minut"));
    EXPECT_EQ(control<QLineEdit>("Text1")->text(), QStringLiteral("20"));
    EXPECT_EQ(minuty(), QStringLiteral("Zatrzymane"));
    EXPECT_EQ(sek(), QStringLiteral(":00"));
}

TEST_F(WindowTest, OnlyTheCountIsBoldAndAllTextsShareTheWindowsSize)
{
    start();
    const QFont windowFont = form->font();

    for (const char *name : {"Minuty", "sek"}) {
        const QFont font = control(name)->font();
        EXPECT_TRUE(font.bold()) << name;
        EXPECT_EQ(font.family(), windowFont.family()) << name;
        EXPECT_DOUBLE_EQ(font.pointSizeF(), windowFont.pointSizeF()) << name;
    }
    for (const char *name : {"Label1", "Label2", "Text1", "Frame1", "Command1", "Command2", "Command3",
                             "Command4", "Command5"}) {
        const QFont font = control(name)->font();
        EXPECT_FALSE(font.bold()) << name;
        EXPECT_FALSE(font.italic()) << name;
        EXPECT_EQ(font.family(), windowFont.family()) << name;
        EXPECT_DOUBLE_EQ(font.pointSizeF(), windowFont.pointSizeF()) << name;
    }
    EXPECT_DOUBLE_EQ(windowFont.pointSizeF(), 8.25);
}

// Names of the container's child controls, bottom of the stack first.
QStringList stackingOrder(const QWidget *container, const QStringList &names)
{
    QStringList order;
    for (const QObject *child : container->children()) {
        const auto *widget = qobject_cast<const QWidget *>(child);
        if (widget && !widget->isWindow() && names.contains(widget->objectName()))
            order.append(widget->objectName());
    }
    return order;
}

TEST_F(WindowTest, ControlsAreStackedWithCommand5OnTopAndMinutyOverSek)
{
    start();
    const QStringList bottomFirst{"Label1", "Line1", "Line2", "sek", "Minuty",
                                  "Command1", "Command2", "Command3", "Command4", "Frame1", "Command5"};

    EXPECT_EQ(stackingOrder(form.get(), bottomFirst), bottomFirst);
    EXPECT_EQ(stackingOrder(control("Frame1"), {"Label2", "Text1"}), QStringList({"Label2", "Text1"}));
    // Where Minuty and sek overlap, the user sees Minuty.
    EXPECT_EQ(form->childAt(control("sek")->geometry().topLeft() + QPoint(2, 2)), control("Minuty"));
}

TEST_F(WindowTest, NoControlHasTheFocusAtStartAndTabGoesThroughTheControlsInOrder)
{
    start();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const char *const order[] = {"Command1", "Command2", "Command3", "Command4", "Text1", "Command5"};

    for (const char *name : order)
        EXPECT_FALSE(control(name)->hasFocus()) << name << " has the focus before any Tab";

    for (const char *name : order) {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), control(name))
            << "expected " << name << ", focus on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    }
}

TEST_F(WindowTest, TextBoxSitsInTheGapOfLabel2BetweenOdliczajAndMinut)
{
    start();
    const auto *label2 = control<QLabel>("Label2");
    const QWidget *text1 = control("Text1");
    const QFontMetrics metrics = label2->fontMetrics();
    const int textLeft = label2->x() + label2->contentsRect().left();

    const int odliczajEnd = textLeft + metrics.horizontalAdvance(QStringLiteral("Odliczaj"));
    const int minutStart = textLeft + metrics.horizontalAdvance(QStringLiteral("Odliczaj") + QString(15, u' '));
    const int minutEnd = minutStart + metrics.horizontalAdvance(QStringLiteral("minut"));

    EXPECT_LT(odliczajEnd, text1->x()) << "\"Odliczaj\" runs under the text box";
    EXPECT_GT(minutStart, text1->geometry().right()) << "\"minut\" starts under the text box";
    EXPECT_LE(minutEnd, label2->geometry().right() + 1) << "\"minut\" is cut off";
    // The text box shows a two-digit target whole.
    const auto *edit = control<QLineEdit>("Text1");
    EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(QStringLiteral("20")) + 4);
}

TEST_F(WindowTest, EveryButtonCaptionFitsItsButton)
{
    start();

    for (const char *name : {"Command1", "Command2", "Command3", "Command4", "Command5"}) {
        auto *button = control<QPushButton>(name);
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), contents.width())
            << name << " cuts its caption";
        EXPECT_LE(button->fontMetrics().height(), contents.height()) << name;
    }
}

TEST_F(WindowTest, Label1FitsLeftOfTheCount)
{
    start();
    const auto *label1 = control<QLabel>("Label1");
    EXPECT_LE(label1->fontMetrics().horizontalAdvance(label1->text()), label1->width());
    EXPECT_LE(label1->fontMetrics().horizontalAdvance(label1->text()), control("Minuty")->x() - label1->x())
        << "\"Upłynęło:\" runs into the count";
}

// The window's pixels with and without sek: equal when nothing of sek shows.
bool sekShows(QWidget *form, QWidget *sekLabel)
{
    const QImage with = form->grab().toImage();
    sekLabel->hide();
    const QImage without = form->grab().toImage();
    sekLabel->show();
    return with != without;
}

TEST_F(WindowTest, ZatrzymaneCoversTheSeconds)
{
    start();
    const auto *minutyLabel = control<QLabel>("Minuty");
    auto *sekLabel = control<QLabel>("sek");

    for (const QString &seconds : {QStringLiteral(":00"), QStringLiteral(":60"), QStringLiteral(":01")}) {
        sekLabel->setText(seconds);
        const QFontMetrics metrics = sekLabel->fontMetrics();
        const QRect sekText(sekLabel->pos(), QSize(metrics.horizontalAdvance(seconds), metrics.height()));
        EXPECT_TRUE(minutyLabel->geometry().contains(sekText))
            << "\"Zatrzymane\" ends at x " << minutyLabel->geometry().right() << ", the seconds "
            << seconds.toStdString() << " at " << sekText.right();
        EXPECT_FALSE(sekShows(form.get(), sekLabel)) << seconds.toStdString() << " shows beside Zatrzymane";
    }
}

TEST_F(WindowTest, TwoDigitMinutesEndLeftOfTheSecondsAndLetThemShow)
{
    start();
    click("Command1");
    tick(12 * 60);
    ASSERT_EQ(minuty(), QStringLiteral("12"));
    const auto *minutyLabel = control<QLabel>("Minuty");

    EXPECT_EQ(minutyLabel->pos(), QPoint(192, 8));
    EXPECT_EQ(minutyLabel->size(), minutyLabel->sizeHint());
    EXPECT_LE(minutyLabel->geometry().right(), 207) << "the minutes run into the seconds at x 208";
    EXPECT_TRUE(sekShows(form.get(), control("sek")));
}

} // namespace
