// The addresses the three link commands hand to the desktop, with the
// referral ids read from real files.

#include "files/program_files.h"
#include "links/address_opener.h"
#include "links/web_links.h"

#include "event_loop.h"
#include "qt_printers.h"
#include "recording_fakes.h"

#include <gtest/gtest.h>

#include <optional>

using namespace testing_support;

namespace {

// Clicks the link commands and checks the exact addresses that reach a recording shell. Two of the
// commands first read an id from a file in a temporary program directory, and that read answers
// through the event loop, so a test must call waitOpened() before it looks at the shell. The
// members are built in the order they stand, each from those above it.
class WebLinksTest : public testing::Test {
protected:
    ProgramDirectory dir;
    files::ProgramFiles programFiles{dir.path()};
    RecordingShell shell;
    ScriptedMessageBoxes boxes;
    links::AddressOpener opener{shell, boxes};
    files::BackgroundReads reads{programFiles};
    links::WebLinks webLinks{reads, opener};

    // Once the id's read has answered.
    void waitOpened(qsizetype count = 1)
    {
        // The count is the total since the list was last cleared, not the number of new addresses.
        // A failure here leaves this helper alone; the test itself goes on.
        ASSERT_TRUE(runEventsUntil([&] { return shell.opened.size() >= count; })) << "nothing opened";
    }
};

TEST_F(WebLinksTest, FirstSiteIsSchemeAndHostOnly)
{
    // No wait follows, since this address needs no file and must be there when the call returns.
    webLinks.openFirstSite();
    EXPECT_EQ(shell.opened, QByteArrayList{"http://harnox.example"});
    EXPECT_TRUE(boxes.shown.empty());
}

// With no bytes set the file is to be absent, which is a different case from a file of length
// zero.
struct IdCase {
    const char *name;
    std::optional<QByteArray> bytes;
    QByteArray id;
};

// The fallback "admin" stands for a file that is absent or has no bytes. An empty first line is an
// id of its own and stays empty. Otherwise the first line goes into the address byte for byte,
// without its line ending: blanks, "&" and invalid UTF-8 are neither trimmed nor escaped.
const IdCase idCases[] = {
    {"no file", std::nullopt, "admin"},
    {"no bytes", QByteArray(""), "admin"},
    {"empty first line", QByteArray("\r\nlater\r\n"), ""},
    {"a plain word", QByteArray("kowal\r\n"), "kowal"},
    {"first of two lines", QByteArray("kowal\r\nnowak\r\n"), "kowal"},
    {"blanks and ampersand", QByteArray(" jan kowal&x=1 \r\n"), " jan kowal&x=1 "},
    // Written on an old Windows: Latin-2 letters, no valid UTF-8.
    {"Latin-2 letters", QByteArray("\xb1\xe6\xea\r\n"), "\xb1\xe6\xea"},
    {"UTF-8 letters", QByteArray("\xc4\x85\xc4\x87\r\n"), "\xc4\x85\xc4\x87"},
};

TEST_F(WebLinksTest, SecondSiteCarriesTheIdFromPolTxt)
{
    // A decoy: reading the wrong file would put this word into the address.
    dir.write(QStringLiteral("pol2.txt"), "not-this-one\r\n");
    for (const auto &c : idCases) {
        SCOPED_TRACE(c.name);
        dir.setFile(QStringLiteral("pol.txt"), c.bytes);
        // Without this the previous case's address would satisfy waitOpened() at once.
        shell.opened.clear();
        webLinks.openSecondSite();
        waitOpened();
        EXPECT_EQ(shell.opened, QByteArrayList{"http://pelmirov.example/pages/index.php?refid=" + c.id});
    }
}

TEST_F(WebLinksTest, SignUpCarriesTheIdFromPol2Txt)
{
    dir.write(QStringLiteral("pol.txt"), "not-this-one\r\n");
    for (const auto &c : idCases) {
        SCOPED_TRACE(c.name);
        dir.setFile(QStringLiteral("pol2.txt"), c.bytes);
        shell.opened.clear();
        webLinks.openSignUp();
        waitOpened();
        EXPECT_EQ(shell.opened, QByteArrayList{"http://trelk.example/?refid=" + c.id});
    }
}

TEST_F(WebLinksTest, EachClickReadsTheIdFileAnew)
{
    dir.write(QStringLiteral("pol.txt"), "first\r\n");
    dir.write(QStringLiteral("pol2.txt"), "one\r\n");
    webLinks.openSecondSite();
    // The list is not cleared in this test, so the awaited total grows by one per click. Waiting
    // after each click also fixes the order and lets a read finish before its file is rewritten.
    waitOpened(1);
    webLinks.openSignUp();
    waitOpened(2);
    dir.write(QStringLiteral("pol.txt"), "second\r\n");
    dir.write(QStringLiteral("pol2.txt"), "two\r\n");
    webLinks.openSecondSite();
    waitOpened(3);
    webLinks.openSignUp();
    waitOpened(4);
    // The fallback must come back here; "second" would mean an id was remembered.
    QFile::remove(dir.filePath(QStringLiteral("pol.txt")));
    webLinks.openSecondSite();
    waitOpened(5);

    const QByteArrayList expected = {
        "http://pelmirov.example/pages/index.php?refid=first",  "http://trelk.example/?refid=one",
        "http://pelmirov.example/pages/index.php?refid=second", "http://trelk.example/?refid=two",
        "http://pelmirov.example/pages/index.php?refid=admin",
    };
    EXPECT_EQ(shell.opened, expected);
}

TEST_F(WebLinksTest, RefusalShowsExactlyOneErrorMessagePerCommand)
{
    // The shell still records an address it refuses, which is what waitOpened() relies on below.
    shell.accepts = false;
    const struct {
        const char *name;
        void (links::WebLinks::*command)();
    } commands[] = {
        {"first site", &links::WebLinks::openFirstSite},
        {"second site", &links::WebLinks::openSecondSite},
        {"sign-up", &links::WebLinks::openSignUp},
    };
    for (const auto &c : commands) {
        SCOPED_TRACE(c.name);
        boxes.shown.clear();
        shell.opened.clear();
        (webLinks.*c.command)();
        waitOpened();
        EXPECT_EQ(shell.opened.size(), 1);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8("Błąd przy otwieraniu pliku!"));
        EXPECT_EQ(boxes.shown[0].kind, ShownBox::Notice);
    }
}

TEST_F(WebLinksTest, OpenAddressPassesTheAddressUnchanged)
{
    // Neither an empty address nor one with shell characters may be dropped, trimmed or quoted on
    // the way.
    const char *addresses[] = {"admin", "", "  http://trelk.example/a b  ",
                               "http://x.example/?a=1;$(touch x)`id`"};
    for (const char *address : addresses) {
        SCOPED_TRACE(address);
        shell.opened.clear();
        opener.openAddress(address);
        EXPECT_EQ(shell.opened, QByteArrayList{address});
    }
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace
