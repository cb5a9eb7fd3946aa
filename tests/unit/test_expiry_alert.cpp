// The alert at the end of a count, driven by the real clock, with the desktop
// replaced by recording stand-ins and the program files real.

#include "countdown/countdown_clock.h"
#include "countdown/expiry_alert.h"
#include "files/program_files.h"
#include "links/address_opener.h"

#include "event_loop.h"
#include "qt_printers.h"
#include "recording_fakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>
#endif

using namespace testing_support;

namespace {

// Runs ExpiryAlert from a real CountdownClock to the opening of the address, with fakes for
// window, sound, message boxes and shell. countToTheAlert() ticks the clock until its third
// callback runs the alert, which takes the window through its steps, asks the question and, on a
// yes, has the first line of go.txt read in the background and opened. The fakes append to one
// shared `steps` list, so the order across them can be compared as a whole. Opening comes through
// the event loop, so tests that expect it call waitOpened() after the count.
QString expectedPrompt(const QString &targetText)
{
    return QString::fromUtf8("Minęło ") + targetText
        + QString::fromUtf8(" minut, możesz odświeżyć stronę w Trelk\n"
                            "Po odświeżeniu strony kliknij w przycisk Rozpocznij odliczanie od "
                            "nowa a potem kliknij w przycisk Ukryj\n"
                            "\n"
                            "Czy włączyć stronę Trelk'a?");
}

// Stands for the window the alert acts on. It writes each request to the caller's step list, which
// must outlive it.
class FakeAlertWindow {
public:
    explicit FakeAlertWindow(std::vector<std::string> &steps)
        : m_steps(steps)
    {
    }
    void removeFromTray()
    {
        m_steps.push_back("remove icon");
        iconShown = false;
    }
    void showWindow()
    {
        m_steps.push_back("show window");
        visible = true;
    }
    bool waitInFront()
    {
        m_steps.push_back("wait in front");
        // False means the program is ending, and the alert must then stop without asking.
        return !endingMeanwhile;
    }
    // The callbacks hold `this`, so the fake has to stay in place for as long as an alert keeps
    // them. The target is handed over as a callback too, so it is read when the alert wants it and
    // not when the alert is built.
    countdown::ExpiryAlert::Window asks()
    {
        return {[this] { removeFromTray(); }, [this] { showWindow(); }, [this] { return waitInFront(); },
                [this] { return target; }};
    }

    QString target = QStringLiteral("1");
    bool iconShown = true;
    bool visible = false;
    bool endingMeanwhile = false;

private:
    std::vector<std::string> &m_steps;
};

class ExpiryAlertTest : public testing::Test {
protected:
    ExpiryAlertTest()
    {
        // The state is captured while the question is up. Checked only after the alert, it could
        // not tell whether the count was stopped and the window shown before the question or after
        // it.
        boxes.onShow = [this](const ShownBox &box) {
            const bool question = box.kind == ShownBox::Question;
            steps.push_back(question ? "ask" : "message");
            if (question)
                stateWhileAsking = {clock.values(), window.visible, window.iconShown};
        };
        sound.onPlay = [this] { steps.push_back("sound"); };
        shell.onOpen = [this](const QByteArray &) { steps.push_back("open"); };
    }

    // Restart and tick until the alert has come and gone.
    void countToTheAlert()
    {
        // The alert runs inside tick(), so when the loop ends the question has been answered,
        // though an address may still be on its way. The limit of 7200 ticks is well above the
        // 1200 of a 20 minute target and keeps a missing alert from hanging the test.
        clock.restart();
        for (int i = 0; i < 2 * 60 * 60 && clock.isRunning(); ++i)
            clock.tick();
        ASSERT_FALSE(clock.isRunning()) << "the alert never came";
    }

    // Once go.txt's read has answered and its address gone to the desktop.
    void waitOpened()
    {
        // Waits for `opened` to hold an entry, so a test that counts more than once must clear the
        // list before each count, or this returns at once on the old one.
        ASSERT_TRUE(runEventsUntil([this] { return !shell.opened.isEmpty(); })) << "nothing opened";
    }

    // Declared before `window`, which keeps a reference to it.
    std::vector<std::string> steps;
    ProgramDirectory dir;
    files::ProgramFiles programFiles{dir.path()};
    RecordingShell shell;
    ScriptedMessageBoxes boxes;
    links::AddressOpener opener{shell, boxes};
    files::BackgroundReads reads{programFiles};
    FakeAlertWindow window{steps};
    RecordingSound sound;
    // The third callback names `alert`, which is declared below because it needs the clock. That
    // works since the callback reaches it through `this` and runs only at a tick, when the fixture
    // is complete.
    countdown::CountdownClock clock{{
        [this] { return window.target; },
        [] {},
        [this] { alert.run(); },
        [this] { steps.push_back("stop"); },
    }};
    countdown::ExpiryAlert alert{clock, window.asks(), sound, boxes, programFiles, reads, opener};

    // The defaults for window and icon are the opposite of what the test expects, so a question
    // that never came fails the checks.
    struct {
        countdown::CountdownValues values;
        bool windowVisible = false;
        bool iconShown = true;
    } stateWhileAsking;
};

TEST_F(ExpiryAlertTest, StepsComeInOrderAndTheCountIsStoppedBeforeTheQuestion)
{
    boxes.answer = true;
    countToTheAlert();
    waitOpened();

    // There is no go.txt here, so \"open\" stands for the fallback address. The icon goes first
    // and the count stops before the sound.
    const std::vector<std::string> expected = {"remove icon",   "stop", "sound", "show window",
                                               "wait in front", "ask",  "open"};
    EXPECT_EQ(steps, expected);
    ASSERT_EQ(sound.played.size(), 1);
    EXPECT_EQ(sound.played[0], dir.path() + QStringLiteral("/wycie.wav"));

    EXPECT_FALSE(stateWhileAsking.values.running);
    EXPECT_EQ(stateWhileAsking.values.tickCount, 0);
    EXPECT_EQ(stateWhileAsking.values.elapsedMinutes, QStringLiteral("Zatrzymane"));
    // With the target at 1 the alert comes at tick 60, and stopping keeps that tick's seconds
    // text.
    EXPECT_EQ(stateWhileAsking.values.secondsDisplay, QStringLiteral(":60"));
    EXPECT_TRUE(stateWhileAsking.windowVisible);
    EXPECT_FALSE(stateWhileAsking.iconShown);
}

TEST_F(ExpiryAlertTest, PromptCarriesTheTargetAsTyped)
{
    // The first four all count as 20 and the empty text as 0, so the alert comes at tick 1200 or
    // tick 1; the prompt must still carry the text and not the number.
    for (const char *typed : {"20", " 20", "020", "20 minut", ""}) {
        SCOPED_TRACE(std::string("target: \"") + typed + "\"");
        // Cleared for each target, so that index 0 is this round's question.
        boxes.shown.clear();
        window.target = QString::fromUtf8(typed);
        countToTheAlert();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, expectedPrompt(window.target));
        EXPECT_EQ(boxes.shown[0].kind, ShownBox::Question);
    }
}

// Up to 200 UTF-16 units are shown whole. Longer text becomes its first 100, an ellipsis and its
// last 100, so 201 digits lose just the one in the middle.
TEST(TargetForQuestion, TypedTextStaysWholeAndAPastedOneIsShortenedInItsMiddle)
{
    const QString digits200 = QString(100, QLatin1Char('1')) + QString(100, QLatin1Char('2'));
    const QString pasted = QStringLiteral("1 ") + QString(1 << 20, QLatin1Char('x')) + QStringLiteral(" end");
    // A character outside the basic plane, two UTF-16 units, on each cut.
    const QString wide = QStringLiteral("\U0001F600");
    // 302 units in all. The first cut, after unit 100, falls inside the first wide character, and
    // the last 100 units begin inside the second. Half a surrogate pair is no character, so both
    // halves are dropped and 99 letters remain on each side.
    const QString straddling = QString(99, QLatin1Char('a')) + wide + QString(100, QLatin1Char('b')) + wide
        + QString(99, QLatin1Char('c'));
    // Each line break, tab or separator turns into one space, unit by unit, so \"\\r\\n\" gives
    // two. In the case of many lines, 301 units are cut to \"0\", 49 times \" x\" and a space,
    // which makes 100, then the ellipsis and 50 times \" x\". Characters that are no break, such
    // as a no-break space or a direction mark, stay.
    const struct {
        const char *name;
        QString typed;
        QString shown;
    } cases[] = {
        {"empty", QString(), QString()},
        {"a number as typed", QStringLiteral(" 020 minut"), QStringLiteral(" 020 minut")},
        {"the longest shown whole", digits200, digits200},
        {"one more", digits200 + QLatin1Char('3'),
         QString(100, QLatin1Char('1')) + QChar(0x2026) + QString(99, QLatin1Char('2')) + QLatin1Char('3')},
        {"a megabyte pasted", pasted,
         QStringLiteral("1 ") + QString(98, QLatin1Char('x')) + QChar(0x2026) + QString(96, QLatin1Char('x'))
             + QStringLiteral(" end")},
        {"no character split", straddling,
         QString(99, QLatin1Char('a')) + QChar(0x2026) + QString(99, QLatin1Char('c'))},
        {"lines pasted", QStringLiteral("0\nx\r\nx\rx"), QStringLiteral("0 x  x x")},
        {"every other break",
         QStringLiteral("0\vx\fx\tx") + QChar(0x85) + u'x' + QChar(0x1c) + u'x' + QChar(0x2028) + u'x'
             + QChar(0x2029) + u'x',
         QStringLiteral("0 x x x x x x x")},
        {"many lines, shortened on one line", QStringLiteral("0") + QStringLiteral("\nx").repeated(150),
         QStringLiteral("0") + QStringLiteral(" x").repeated(49) + u' ' + QChar(0x2026)
             + QStringLiteral(" x").repeated(50)},
        {"a typed text's own characters", QString::fromUtf8("Minęło\u00a0\u200b\u202e20"),
         QString::fromUtf8("Minęło\u00a0\u200b\u202e20")},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(countdown::targetForQuestion(entry.typed), entry.shown);
    }
}

TEST_F(ExpiryAlertTest, YesOpensTheFirstLineOfGoTxtUnchanged)
{
    // A missing file and one without bytes both give \"admin\", but an empty first line is an
    // answer of its own and is opened as empty. Blanks and bytes beyond ASCII go through
    // untouched; only the line end is taken off.
    const struct {
        const char *name;
        std::optional<QByteArray> goTxt;
        const char *opened;
    } cases[] = {
        {"two lines", QByteArray("http://trelk.example/odswiez\r\nhttp://other.example\r\n"),
         "http://trelk.example/odswiez"},
        {"blanks kept", QByteArray("  http://trelk.example/  \n"), "  http://trelk.example/  "},
        {"no line end", QByteArray("http://trelk.example"), "http://trelk.example"},
        {"missing", std::nullopt, "admin"},
        {"no bytes", QByteArray(""), "admin"},
        {"empty first line", QByteArray("\r\nhttp://trelk.example\r\n"), ""},
        {"Latin-2 letters", QByteArray("http://trelk.example/\xb1\xe6\xea\r\n"),
         "http://trelk.example/\xb1\xe6\xea"},
    };
    boxes.answer = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first, or the missing case would find the file of the case before it.
        QFile::remove(dir.filePath(files::alertAddressFile));
        if (c.goTxt)
            dir.write(QStringLiteral("go.txt"), *c.goTxt);
        // Needed for waitOpened() to wait for this round's address.
        shell.opened.clear();
        countToTheAlert();
        waitOpened();
        // The list holds an entry even when the address is empty, so that case differs from
        // nothing having been opened.
        EXPECT_EQ(shell.opened, QByteArrayList{c.opened});
    }
}

// The hook set here replaces the fixture's, so no \"ask\" step is recorded in this test. Reading
// the file before the question would open the old address.
TEST_F(ExpiryAlertTest, GoTxtIsReadAtTheAnswerNotBefore)
{
    boxes.answer = true;
    dir.write(QStringLiteral("go.txt"), "http://old.example\r\n");
    // Edited while the question waits.
    boxes.onShow = [this](const ShownBox &) { dir.write(QStringLiteral("go.txt"), "http://new.example\r\n"); };
    countToTheAlert();
    waitOpened();
    EXPECT_EQ(shell.opened, QByteArrayList{"http://new.example"});
}

TEST_F(ExpiryAlertTest, NoOpensNothingAndLeavesTheCountStopped)
{
    dir.write(QStringLiteral("go.txt"), "http://trelk.example\r\n");
    boxes.answer = false;
    countToTheAlert();

    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_EQ(boxes.shown.size(), 1u);
    // Nothing follows the question: no \"open\" and no \"message\".
    EXPECT_EQ(steps.back(), "ask");
    EXPECT_FALSE(clock.isRunning());
    EXPECT_EQ(clock.values().elapsedMinutes, QStringLiteral("Zatrzymane"));
    EXPECT_TRUE(window.visible);
}

TEST_F(ExpiryAlertTest, ProgramEndingBeforeTheWindowIsInFrontAsksNothing)
{
    dir.write(QStringLiteral("go.txt"), "http://trelk.example\r\n");
    // Makes waitInFront() return false, as when the program is closed while the alert waits.
    window.endingMeanwhile = true;
    countToTheAlert();

    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_EQ(steps.back(), "wait in front");
}

#ifdef __linux__
// Reports whether a file was opened since the watch began.
class OpenWatch {
public:
    // Non-blocking, so that sawOpen() can ask without waiting for an event. The file must exist by
    // now, because inotify watches an existing path, and its writing is over, so that open is not
    // counted.
    explicit OpenWatch(const QString &path)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            m_watch = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS);
    }
    // Closing the descriptor also ends its watch.
    ~OpenWatch()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;

    bool works() const { return m_fd >= 0 && m_watch >= 0; }
    // With no event queued the read fails at once and the answer is false. Reading also takes the
    // events out of the queue, so a second call reports only what came after the first.
    bool sawOpen() const
    {
        // Events are laid out as inotify_event records, so the buffer has to be aligned for them.
        alignas(inotify_event) char buffer[4096];
        return read(m_fd, buffer, sizeof buffer) > 0;
    }

private:
    int m_fd = -1;
    int m_watch = -1;
};

TEST_F(ExpiryAlertTest, GoTxtIsOpenedOnlyForYes)
{
    dir.write(QStringLiteral("go.txt"), "http://trelk.example\r\n");
    const struct {
        bool answer;
        bool opened;
    } cases[] = {{false, false}, {true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "answer " << c.answer);
        boxes.answer = c.answer;
        // A new watch for each answer, so an open from one round cannot count in the next.
        OpenWatch watch(dir.filePath(QStringLiteral("go.txt")));
        ASSERT_TRUE(watch.works());
        shell.opened.clear();
        countToTheAlert();
        // Only a yes leads to a read, and that happens in the background; the watch must not be
        // asked before it is done.
        if (c.answer)
            waitOpened();
        EXPECT_EQ(watch.sawOpen(), c.opened);
    }
}
#endif

TEST_F(ExpiryAlertTest, RefusedAddressGivesExactlyOneErrorMessage)
{
    // No go.txt: "admin" goes to the desktop, which refuses it.
    boxes.answer = true;
    // The fake shell calls the failure callback inside open(), so the message needs no wait of its
    // own after waitOpened().
    shell.accepts = false;
    countToTheAlert();
    waitOpened();

    EXPECT_EQ(shell.opened, QByteArrayList{"admin"});
    // The question and one message. A second report of the same refusal would make it three.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, QString::fromUtf8("Błąd przy otwieraniu pliku!"));
    EXPECT_EQ(boxes.shown[1].kind, ShownBox::Notice);
    const std::vector<std::string> expected = {"remove icon",   "stop", "sound", "show window",
                                               "wait in front", "ask",  "open",  "message"};
    EXPECT_EQ(steps, expected);
    EXPECT_FALSE(clock.isRunning());
}

TEST_F(ExpiryAlertTest, AcceptedAddressShowsNoFurtherMessage)
{
    dir.write(QStringLiteral("go.txt"), "http://trelk.example\r\n");
    boxes.answer = true;
    countToTheAlert();
    waitOpened();
    // The shell accepts by default, so the question stays the only box.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, ShownBox::Question);
}

} // namespace
