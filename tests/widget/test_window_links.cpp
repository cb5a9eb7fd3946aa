// The link buttons and their menu twins hand the right addresses to the
// desktop, with the referral ids read from the program directory each time.

#include "reminder_window_fixture.h"

#include "links/sites.h"

#include <QAction>

using namespace widget_tests;

namespace {

const QString firstSite = QStringLiteral("http://") + links::firstSiteHost;
// The id goes into the address as it is, without any escaping; the sign-up address below does the
// same with its own host and path.
QString secondSite(const QString &id)
{
    return QStringLiteral("http://") + links::secondSiteHost + QStringLiteral("/pages/index.php?refid=") + id;
}
QString signUp(const QString &id)
{
    return QStringLiteral("http://") + links::serviceHost + QStringLiteral("/?refid=") + id;
}

class WindowLinks : public WindowTest {
protected:
    // The end of the name decides: "Button" is clicked, and any other name is looked up as a
    // QAction and triggered.
    void use(const char *name) const
    {
        if (QString::fromLatin1(name).endsWith(QStringLiteral("Button")))
            click(name);
        else
            control<QAction>(name)->trigger();
    }
};

TEST_F(WindowLinks, EachButtonAndItemOpensItsAddress)
{
    // Only the first line of each file counts as the id. The second file also has a space and an
    // ampersand, both expected unchanged in the address.
    writeFile("pol.txt", "pol-id\r\nsecond line\r\n");
    writeFile("pol2.txt", "pol2 id&x\n");
    start();

    struct Case {
        const char *command;
        QString address;
    };
    // The second site takes its id from pol.txt and the sign-up from pol2.txt, so a mix-up of the
    // two files shows. The first site has no id.
    const Case cases[] = {
        {"firstSiteButton", firstSite},
        {"firstSiteItem", firstSite},
        {"secondSiteButton", secondSite(QStringLiteral("pol-id"))},
        {"secondSiteItem", secondSite(QStringLiteral("pol-id"))},
        {"signUpButton", signUp(QStringLiteral("pol2 id&x"))},
    };
    for (const Case &c : cases) {
        // Emptied for each case, so that the wait and the comparison concern this command alone.
        shell.opened.clear();
        use(c.command);
        waitOpened();
        EXPECT_EQ(shell.openedText(), QStringList{c.address}) << c.command;
    }
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(timer()->isActive());
    EXPECT_EQ(tray.adds, 0);
}

TEST_F(WindowLinks, MissingIdFilesGiveAdmin)
{
    start();

    click("secondSiteButton");
    click("signUpButton");
    // The number is the total opened so far, as the list is not cleared between the clicks.
    waitOpened(2);

    EXPECT_EQ(shell.openedText(),
              QStringList({secondSite(QStringLiteral("admin")), signUp(QStringLiteral("admin"))}));
}

TEST_F(WindowLinks, PolTxtIsReadAnewOnEveryClick)
{
    writeFile("pol.txt", "first\r\n");
    start();

    click("secondSiteButton");
    // Each wait comes before the next write, so an address can only carry the id that was in the
    // file at its own click.
    waitOpened(1);
    writeFile("pol.txt", "second\r\n");
    click("secondSiteButton");
    waitOpened(2);
    writeFile("pol.txt", "third\r\n");
    // The menu item has to read the file anew as well, not reuse what the button read.
    use("secondSiteItem");
    waitOpened(3);
    writeFile("pol2.txt", "signup\r\n");
    click("signUpButton");
    waitOpened(4);

    EXPECT_EQ(shell.openedText(),
              QStringList({secondSite(QStringLiteral("first")), secondSite(QStringLiteral("second")),
                           secondSite(QStringLiteral("third")), signUp(QStringLiteral("signup"))}));
}

TEST_F(WindowLinks, RefusedAddressIsReportedOnce)
{
    shell.accepts = false;
    start();

    click("firstSiteButton");

    // Nothing is waited for here: the message has to be recorded by the time click() returns.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Błąd przy otwieraniu pliku!"));
    EXPECT_EQ(boxes.shown[0].kind, ShownBox::Notice);
    EXPECT_TRUE(form->isVisible());
}

} // namespace
