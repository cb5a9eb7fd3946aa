// "Ukryj", the icon's clicks and the pop-up menu, with a stand-in tray that
// records the icon's coming and going and hands the window its clicks.

#include "reminder_window_fixture.h"

#include "links/sites.h"
#include "runtime/desktop/qt_tray_icon.h"

#include <QAction>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>

#include <optional>

using namespace widget_tests;

namespace {

const QString hideQuestion = QStringLiteral("Chcesz ukryć program bez włączonego odliczania?");

enum class Outcome { InTray, Unchanged, Minimised };

// A notification area that draws the icon, one that is there but draws
// nothing (a StatusNotifierItem watcher with no host), or none at all.
enum class Tray { Drawing, NotDrawing, Missing };

struct HideCase {
    const char *name;
    bool counting;
    Tray tray;
    std::optional<int> answer; // no value: no question expected
    Outcome outcome;
};

void PrintTo(const HideCase &hideCase, std::ostream *out)
{
    *out << hideCase.name;
}

class WindowHide : public WindowTest, public ::testing::WithParamInterface<HideCase> {};

TEST_P(WindowHide, UkryjAsksOnlyWhenStoppedAndPutsTheWindowAway)
{
    const HideCase &hideCase = GetParam();
    tray.available = hideCase.tray != Tray::Missing;
    tray.draws = hideCase.tray == Tray::Drawing;
    start();
    if (hideCase.counting) {
        click("Command1");
        tick(3);
    }
    if (hideCase.answer)
        boxes.answers = {*hideCase.answer};

    click("Command2");

    if (hideCase.answer) {
        ASSERT_EQ(boxes.prompts.size(), 1u);
        EXPECT_EQ(boxes.prompts[0].text, hideQuestion);
        EXPECT_EQ(boxes.prompts[0].style, runtime::StyleYesNoInformation);
    } else {
        EXPECT_TRUE(boxes.prompts.empty()) << "asked while counting";
    }
    switch (hideCase.outcome) {
    case Outcome::InTray:
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(tray.adds, 1);
        EXPECT_TRUE(tray.shown);
        break;
    case Outcome::Unchanged:
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->isMinimized());
        EXPECT_EQ(tray.adds, 0);
        break;
    case Outcome::Minimised:
        EXPECT_TRUE(form->isVisible()) << "hidden with nowhere to come back from";
        EXPECT_TRUE(form->isMinimized());
        EXPECT_FALSE(tray.shown);
        break;
    }
    // Putting the window away leaves the count as it was.
    EXPECT_EQ(timer()->isActive(), hideCase.counting);
    EXPECT_EQ(minuty(), hideCase.counting ? QStringLiteral("0") : QStringLiteral("Zatrzymane"));
    EXPECT_EQ(sek(), hideCase.counting ? QStringLiteral(":03") : QStringLiteral(":00"));
}

INSTANTIATE_TEST_SUITE_P(States, WindowHide, ::testing::Values(
    HideCase{"CountingNoQuestion", true, Tray::Drawing, std::nullopt, Outcome::InTray},
    HideCase{"StoppedYes", false, Tray::Drawing, runtime::AnswerYes, Outcome::InTray},
    HideCase{"StoppedNo", false, Tray::Drawing, runtime::AnswerNo, Outcome::Unchanged},
    HideCase{"NoTrayCounting", true, Tray::Missing, std::nullopt, Outcome::Minimised},
    HideCase{"NoTrayStoppedYes", false, Tray::Missing, runtime::AnswerYes, Outcome::Minimised},
    HideCase{"NoTrayStoppedNo", false, Tray::Missing, runtime::AnswerNo, Outcome::Unchanged},
    HideCase{"TrayDrawingNothingCounting", true, Tray::NotDrawing, std::nullopt, Outcome::Minimised},
    HideCase{"TrayDrawingNothingStoppedYes", false, Tray::NotDrawing, runtime::AnswerYes, Outcome::Minimised}),
    [](const auto &info) { return std::string(info.param.name); });

class WindowInTray : public WindowTest {
protected:
    // Counting, three seconds in, put away in the tray.
    void SetUp() override
    {
        WindowTest::SetUp();
        start();
        click("Command1");
        tick(3);
        click("Command2");
        ASSERT_FALSE(form->isVisible());
        ASSERT_TRUE(tray.shown);
    }

    QMenu *menu() const { return control<QMenu>("mnuBar"); }

    // Clicks the menu entry as the user does.
    void choose(const char *name) const
    {
        QAction *action = control<QAction>(name);
        ASSERT_TRUE(menu()->isVisible());
        QTest::mouseClick(menu(), Qt::LeftButton, {}, menu()->actionGeometry(action).center());
    }
};

TEST_F(WindowInTray, DoubleClickOnTheIconBringsTheWindowBackAndTheCountGoesOn)
{
    tray.deliver(515);

    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(tray.removes, 1);
    EXPECT_FALSE(tray.shown);
    EXPECT_TRUE(timer()->isActive());
    EXPECT_EQ(sek(), QStringLiteral(":03"));
    tick();
    EXPECT_EQ(sek(), QStringLiteral(":04"));
    EXPECT_FALSE(form->trayCallbacks().busy());
}

TEST_F(WindowInTray, OtherClicksOnTheIconDoNothing)
{
    for (int message : {512, 513, 514, 516, 518, 519, 520}) {
        tray.deliver(message);
        EXPECT_FALSE(form->isVisible()) << message;
        EXPECT_FALSE(menu()->isVisible()) << message;
        EXPECT_FALSE(form->trayCallbacks().busy()) << message;
    }
    EXPECT_EQ(tray.removes, 0);
    EXPECT_TRUE(tray.shown);
}

TEST_F(WindowInTray, RightReleaseOpensTheMenuAtTheMouseWithItsSixEntries)
{
    QCursor::setPos(100, 120);
    tray.deliver(517);

    ASSERT_TRUE(menu()->isVisible());
    EXPECT_EQ(menu()->pos(), QPoint(100, 120));
    struct Entry {
        const char *name;
        QString text;
        bool separator;
    };
    const Entry expected[] = {
        {"mnuPokaz", QStringLiteral("Pokaż formularz"), false},
        {"p1", QString(), true},
        {"harnoxcom", links::firstSiteHost, false},
        {"pelmirov", links::secondSiteHost, false},
        {"p2", QString(), true},
        {"mnuMain", QStringLiteral("Koniec"), false},
    };
    const QList<QAction *> actions = menu()->actions();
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

TEST_F(WindowInTray, ClicksWhileTheMenuIsOpenAreDroppedUntilItCloses)
{
    QSignalSpy opened(menu(), &QMenu::aboutToShow);
    tray.deliver(517);
    ASSERT_TRUE(menu()->isVisible());

    tray.deliver(517);
    tray.deliver(515);

    EXPECT_EQ(opened.count(), 1) << "a second menu was opened";
    EXPECT_FALSE(form->isVisible()) << "a dropped double-click showed the window";
    EXPECT_EQ(tray.removes, 0);
    EXPECT_TRUE(form->trayCallbacks().busy());
    EXPECT_EQ(form->trayCallbacks().lastMessage(), 515);

    QTest::keyClick(menu(), Qt::Key_Escape);
    ASSERT_FALSE(menu()->isVisible());
    EXPECT_FALSE(form->trayCallbacks().busy());

    tray.deliver(515);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(tray.removes, 1);
}

TEST_F(WindowInTray, PokazFormularzShowsTheWindowAndRemovesTheIcon)
{
    tray.deliver(517);
    choose("mnuPokaz");

    EXPECT_FALSE(menu()->isVisible());
    EXPECT_FALSE(form->trayCallbacks().busy());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(tray.removes, 1);
    EXPECT_FALSE(tray.shown);
    EXPECT_TRUE(timer()->isActive()) << "the count stopped when the window came back";
    EXPECT_EQ(sek(), QStringLiteral(":03"));
}

TEST_F(WindowInTray, LinkEntriesOpenTheirSitesAndLeaveTheWindowInTheTray)
{
    writeFile("pol.txt", "ref7\r\n");

    tray.deliver(517);
    choose("harnoxcom");
    tray.deliver(517);
    choose("pelmirov");

    EXPECT_EQ(shell.opened, QStringList({QStringLiteral("http://") + links::firstSiteHost,
                                         QStringLiteral("http://") + links::secondSiteHost
                                             + QStringLiteral("/pages/index.php?refid=ref7")}));
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(tray.shown);
    EXPECT_FALSE(form->trayCallbacks().busy());
}

TEST_F(WindowInTray, KoniecSavesTheTargetRemovesTheIconAndEndsTheProgram)
{
    writeFile("licz.txt", " 45 \r\n");
    control<QLineEdit>("Text1")->setText(QStringLiteral("33"));
    tray.deliver(517);

    const int status = runEventLoopWith([this] { choose("mnuMain"); });

    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile("licz.txt"), QByteArray(" 33 \r\n"));
    EXPECT_EQ(tray.removes, 1);
    EXPECT_FALSE(tray.shown);
    EXPECT_TRUE(boxes.prompts.empty());
    EXPECT_FALSE(timer()->isActive());
}

} // namespace

// What each activation means on each kind of tray: a StatusNotifierItem host
// has a primary action where an XEmbed tray has the double click.
TEST(TrayActivation, MapsToTheMouseMessageOfTheSameGesture)
{
    using runtime::TrayHostKind;
    struct Case {
        QSystemTrayIcon::ActivationReason reason;
        TrayHostKind host;
        int message;
    };
    const Case cases[] = {
        {QSystemTrayIcon::DoubleClick, TrayHostKind::XEmbed, 515},
        {QSystemTrayIcon::Trigger, TrayHostKind::XEmbed, 514},
        {QSystemTrayIcon::Context, TrayHostKind::XEmbed, 517},
        {QSystemTrayIcon::MiddleClick, TrayHostKind::XEmbed, 520},
        {QSystemTrayIcon::Trigger, TrayHostKind::StatusNotifier, 515},
        {QSystemTrayIcon::Context, TrayHostKind::StatusNotifier, 517},
        {QSystemTrayIcon::MiddleClick, TrayHostKind::StatusNotifier, 520},
        {QSystemTrayIcon::Unknown, TrayHostKind::StatusNotifier, 512},
    };
    for (const Case &activation : cases)
        EXPECT_EQ(runtime::trayMessageFor(activation.reason, activation.host), activation.message)
            << activation.reason << (activation.host == TrayHostKind::StatusNotifier ? " on SNI" : " on XEmbed");
}
