// "Ukryj", the icon's gestures and the pop-up menu, with a stand-in tray that
// records the icon's coming and going and hands the window its gestures.

#include "reminder_window_fixture.h"

#include "desktop/qt_tray_icon.h"
#include "links/sites.h"

#include <QAction>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>

#include <optional>
#include <vector>

using namespace widget_tests;

namespace {

// The test's own copy of the question, so a changed wording in the program fails the cases that
// expect it.
const QString hideQuestion = QStringLiteral("Chcesz ukryć program bez włączonego odliczania?");

enum class Outcome { InTray, Unchanged, Minimised };

// A notification area that draws the icon, one that is there but draws
// nothing (a StatusNotifierItem watcher with no host), or none at all.
enum class Tray { Drawing, NotDrawing, Missing };

// One row of the table: the state before the click, the answer to give and where the window must
// be afterwards. StoppedNo, for example, has the question answered with false and expects
// Unchanged.
struct HideCase {
    const char *name;
    bool counting;
    Tray tray;
    std::optional<bool> answer; // no value: no question expected
    Outcome outcome;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HideCase; a failing case then prints its name instead of its raw bytes.
void PrintTo(const HideCase &hideCase, std::ostream *out)
{
    *out << hideCase.name;
}

class WindowHide : public WindowTest, public ::testing::WithParamInterface<HideCase> {};

TEST_P(WindowHide, UkryjAsksOnlyWhenStoppedAndPutsTheWindowAway)
{
    const HideCase &hideCase = GetParam();
    // Missing sets both flags to false, NotDrawing leaves available true and draws false, and
    // Drawing sets both to true.
    tray.available = hideCase.tray != Tray::Missing;
    tray.draws = hideCase.tray == Tray::Drawing;
    start();
    // Three ticks bring the seconds to :03, so the last checks can tell a kept count from one that
    // was reset to :00.
    if (hideCase.counting) {
        click("restartButton");
        tick(3);
    }
    // Given before the click, because the question is asked and answered inside it.
    if (hideCase.answer)
        boxes.answers = {*hideCase.answer};

    click("hideButton");

    if (hideCase.answer) {
        // Fatal, because the next lines read shown[0], which does not exist when nothing was
        // asked.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, hideQuestion);
        EXPECT_EQ(boxes.shown[0].kind, ShownBox::Question);
    } else {
        EXPECT_TRUE(boxes.shown.empty()) << "asked while counting";
    }
    switch (hideCase.outcome) {
    case Outcome::InTray:
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(tray.adds, 1);
        EXPECT_TRUE(tray.shown);
        break;
    case Outcome::Unchanged:
        EXPECT_TRUE(form->isVisible());
        // A minimised widget still counts as visible in Qt, so isVisible alone would not tell this
        // outcome from Minimised.
        EXPECT_FALSE(form->isMinimized());
        EXPECT_EQ(tray.adds, 0);
        break;
    case Outcome::Minimised:
        EXPECT_TRUE(form->isVisible()) << "hidden with nowhere to come back from";
        EXPECT_TRUE(form->isMinimized());
        // The number of adds is not checked here: an icon that was added and taken back again
        // passes, as long as none is left.
        EXPECT_FALSE(tray.shown);
        break;
    }
    // Putting the window away leaves the count as it was.
    EXPECT_EQ(timer()->isActive(), hideCase.counting);
    EXPECT_EQ(elapsedMinutesText(), hideCase.counting ? QStringLiteral("0") : QStringLiteral("Zatrzymane"));
    EXPECT_EQ(secondsText(), hideCase.counting ? QStringLiteral(":03") : QStringLiteral(":00"));
}

// The lambda makes each row's name the last part of its test's name, so the names must be unique
// and hold only letters, digits and underscores. Where the window is put away, a tray that draws
// nothing leads to Minimised just as a missing one does.
INSTANTIATE_TEST_SUITE_P(
    States, WindowHide,
    ::testing::Values(HideCase{"CountingNoQuestion", true, Tray::Drawing, std::nullopt, Outcome::InTray},
                      HideCase{"StoppedYes", false, Tray::Drawing, true, Outcome::InTray},
                      HideCase{"StoppedNo", false, Tray::Drawing, false, Outcome::Unchanged},
                      HideCase{"NoTrayCounting", true, Tray::Missing, std::nullopt, Outcome::Minimised},
                      HideCase{"NoTrayStoppedYes", false, Tray::Missing, true, Outcome::Minimised},
                      HideCase{"NoTrayStoppedNo", false, Tray::Missing, false, Outcome::Unchanged},
                      HideCase{"TrayDrawingNothingCounting", true, Tray::NotDrawing, std::nullopt,
                               Outcome::Minimised},
                      HideCase{"TrayDrawingNothingStoppedYes", false, Tray::NotDrawing, true, Outcome::Minimised}),
    [](const auto &info) { return std::string(info.param.name); });

// For tests that begin with the window hidden and its icon shown. The two fatal checks at the end
// of SetUp keep GoogleTest from running a test body when that start was not reached.
class WindowInTray : public WindowTest {
protected:
    // Counting, three seconds in, put away in the tray.
    void SetUp() override
    {
        WindowTest::SetUp();
        start();
        click("restartButton");
        tick(3);
        click("hideButton");
        ASSERT_FALSE(form->isVisible());
        ASSERT_TRUE(tray.shown);
    }

    QMenu *menu() const { return control<QMenu>("trayMenu"); }

    // Clicks the menu entry as the user does.
    void choose(const char *name) const
    {
        QAction *action = control<QAction>(name);
        // The menu must be open for the click to reach it. A failure here returns from choose
        // alone and not from the test, which goes on to its own checks.
        ASSERT_TRUE(menu()->isVisible());
        QTest::mouseClick(menu(), Qt::LeftButton, {}, menu()->actionGeometry(action).center());
    }
};

TEST_F(WindowInTray, RestoreOnTheIconBringsTheWindowBackAndTheCountGoesOn)
{
    tray.perform(TrayGesture::Restore);

    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(tray.removes, 1);
    EXPECT_FALSE(tray.shown);
    EXPECT_TRUE(timer()->isActive());
    EXPECT_EQ(secondsText(), QStringLiteral(":03"));
    // One more tick shows that the count still runs, where the check before it shows only that
    // nothing was lost.
    tick();
    EXPECT_EQ(secondsText(), QStringLiteral(":04"));
    EXPECT_FALSE(form->trayGestures().busy());
}

TEST_F(WindowInTray, OpenMenuOnTheIconOpensTheMenuAtTheMouseWithItsSixEntries)
{
    // A known spot near the top left, with room for the menu below and to the right, so it need
    // not move to fit the screen.
    QCursor::setPos(100, 120);
    tray.perform(TrayGesture::OpenMenu);

    ASSERT_TRUE(menu()->isVisible());
    EXPECT_EQ(menu()->pos(), QPoint(100, 120));
    struct Entry {
        const char *name;
        QString text;
        bool separator;
    };
    const Entry expected[] = {
        {"showWindowItem", QStringLiteral("Pokaż formularz"), false},
        {"upperMenuSeparator", QString(), true},
        {"firstSiteItem", links::firstSiteHost, false},
        {"secondSiteItem", links::secondSiteHost, false},
        {"lowerMenuSeparator", QString(), true},
        {"endItem", QStringLiteral("Koniec"), false},
    };
    const QList<QAction *> actions = menu()->actions();
    // Fatal, because the loop reads expected at each index of actions, and a longer menu would run
    // past the array.
    ASSERT_EQ(actions.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const Entry &entry = expected[i];
        EXPECT_EQ(actions[i]->objectName(), QString::fromLatin1(entry.name)) << "entry " << i;
        EXPECT_EQ(actions[i]->isSeparator(), entry.separator) << entry.name;
        if (!entry.separator) {
            EXPECT_EQ(actions[i]->text(), entry.text) << entry.name;
            EXPECT_TRUE(actions[i]->isEnabled()) << entry.name;
            EXPECT_TRUE(actions[i]->isVisible()) << entry.name;
            EXPECT_FALSE(actions[i]->isChecked()) << entry.name;
            EXPECT_TRUE(actions[i]->shortcut().isEmpty()) << entry.name;
        }
    }
    // The menu is no part of the window's face.
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(tray.removes, 0);
    // The same menu is the one desktops that draw tray menus get.
    EXPECT_EQ(tray.menu, menu());
}

TEST_F(WindowInTray, GesturesWhileTheMenuIsOpenAreDroppedUntilItCloses)
{
    // Made before the first opening, so one menu counts as 1 and a second would make it 2.
    QSignalSpy opened(menu(), &QMenu::aboutToShow);
    tray.perform(TrayGesture::OpenMenu);
    ASSERT_TRUE(menu()->isVisible());

    // The first perform has returned with the menu still open, so both gestures arrive while the
    // window is busy.
    tray.perform(TrayGesture::OpenMenu);
    tray.perform(TrayGesture::Restore);

    EXPECT_EQ(opened.count(), 1) << "a second menu was opened";
    EXPECT_FALSE(form->isVisible()) << "a dropped Restore showed the window";
    EXPECT_EQ(tray.removes, 0);
    EXPECT_TRUE(form->trayGestures().busy());

    // Escape closes the menu without choosing an entry, which must be enough to let gestures
    // through again.
    QTest::keyClick(menu(), Qt::Key_Escape);
    ASSERT_FALSE(menu()->isVisible());
    EXPECT_FALSE(form->trayGestures().busy());

    tray.perform(TrayGesture::Restore);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(tray.removes, 1);
}

TEST_F(WindowInTray, PokazFormularzShowsTheWindowAndRemovesTheIcon)
{
    tray.perform(TrayGesture::OpenMenu);
    choose("showWindowItem");

    EXPECT_FALSE(menu()->isVisible());
    EXPECT_FALSE(form->trayGestures().busy());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(tray.removes, 1);
    EXPECT_FALSE(tray.shown);
    EXPECT_TRUE(timer()->isActive()) << "the count stopped when the window came back";
    EXPECT_EQ(secondsText(), QStringLiteral(":03"));
}

TEST_F(WindowInTray, LinkEntriesOpenTheirSitesAndLeaveTheWindowInTheTray)
{
    // Written after the program has started, so the address must come from what the file holds
    // when the link is opened. The line end is not part of it: ref7 alone follows refid=.
    writeFile("pol.txt", "ref7\r\n");

    tray.perform(TrayGesture::OpenMenu);
    choose("firstSiteItem");
    tray.perform(TrayGesture::OpenMenu);
    choose("secondSiteItem");
    waitOpened(2);

    EXPECT_EQ(shell.openedText(),
              QStringList({QStringLiteral("http://") + links::firstSiteHost,
                           QStringLiteral("http://") + links::secondSiteHost
                               + QStringLiteral("/pages/index.php?refid=ref7")}));
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(tray.shown);
    EXPECT_FALSE(form->trayGestures().busy());
}

TEST_F(WindowInTray, KoniecSavesTheTargetRemovesTheIconAndEndsTheProgram)
{
    // The file and the box differ, so finding 33 afterwards proves that the box was saved, inside
    // the same spaces and line end.
    writeFile("licz.txt", " 45 \r\n");
    control<QLineEdit>("targetMinutesBox")->setText(QStringLiteral("33"));
    tray.perform(TrayGesture::OpenMenu);

    // Chosen from inside a running event loop, because Qt's exit has no effect before the loop
    // starts.
    const int status = runEventLoopWith([this] { choose("endItem"); });

    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile("licz.txt"), QByteArray(" 33 \r\n"));
    EXPECT_EQ(tray.removes, 1);
    EXPECT_FALSE(tray.shown);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(timer()->isActive());
}

} // namespace

// What each activation asks for on each kind of tray: a StatusNotifierItem
// host has a primary action where an XEmbed tray has the double click; a
// single click there, a middle click and anything Qt cannot name ask nothing.
// An XEmbed double click comes after its first click (Trigger); one without
// it began on the open menu, whose click only closed it.
TEST(TrayActivation, MapsToTheGestureItStandsFor)
{
    using desktop::TrayHostKind;
    using Reason = QSystemTrayIcon::ActivationReason;
    struct Case {
        TrayHostKind host;
        // At least one reason is needed in each row, as the failure text calls back() and
        // subtracts 1 from the size.
        std::vector<Reason> reasons;
        // What the last of them asks for.
        std::optional<TrayGesture> gesture;
    };
    const Case cases[] = {
        {TrayHostKind::XEmbed, {QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick}, TrayGesture::Restore},
        {TrayHostKind::XEmbed, {QSystemTrayIcon::Trigger}, std::nullopt},
        {TrayHostKind::XEmbed, {QSystemTrayIcon::DoubleClick}, std::nullopt},
        {TrayHostKind::XEmbed, {QSystemTrayIcon::Context}, TrayGesture::OpenMenu},
        {TrayHostKind::XEmbed, {QSystemTrayIcon::Context, QSystemTrayIcon::DoubleClick}, std::nullopt},
        {TrayHostKind::XEmbed,
         {QSystemTrayIcon::Context, QSystemTrayIcon::DoubleClick, QSystemTrayIcon::Trigger,
          QSystemTrayIcon::DoubleClick},
         TrayGesture::Restore},
        {TrayHostKind::XEmbed, {QSystemTrayIcon::MiddleClick}, std::nullopt},
        {TrayHostKind::XEmbed, {QSystemTrayIcon::Unknown}, std::nullopt},
        {TrayHostKind::StatusNotifier, {QSystemTrayIcon::DoubleClick}, TrayGesture::Restore},
        {TrayHostKind::StatusNotifier, {QSystemTrayIcon::Trigger}, TrayGesture::Restore},
        {TrayHostKind::StatusNotifier, {QSystemTrayIcon::Context}, TrayGesture::OpenMenu},
        {TrayHostKind::StatusNotifier, {QSystemTrayIcon::MiddleClick}, std::nullopt},
        {TrayHostKind::StatusNotifier, {QSystemTrayIcon::Unknown}, std::nullopt},
    };
    for (const Case &activation : cases) {
        // A new object for each row, because the answer to a double click depends on the reasons
        // before it and must not carry over from the last row.
        desktop::TrayActivations activations(activation.host);
        std::optional<TrayGesture> last;
        for (const Reason reason : activation.reasons)
            last = activations.gestureFor(reason);
        EXPECT_EQ(last, activation.gesture)
            << activation.reasons.back() << " after " << activation.reasons.size() - 1 << " others"
            << (activation.host == TrayHostKind::StatusNotifier ? " on SNI" : " on XEmbed");
    }
}
