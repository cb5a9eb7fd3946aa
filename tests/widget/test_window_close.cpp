// Closing the window: the target is saved, the icon goes and the program
// ends, also when the save fails.

#include "reminder_window_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

#include <csignal>
#include <optional>
#include <sys/resource.h>

using namespace widget_tests;

namespace {

// Runs the real window in an event loop, ends that loop in different ways, and reads what is left
// in licz.txt, the tray and the message boxes. An ordinary close saves the target, removes the
// icon and ends the loop with status 0, even if saving fails. When something else ends the loop,
// the target is saved on the way out and a failure goes to standard error instead of a box. In
// both cases the saving and reporting must happen once, so several tests remove the file or ask
// again to expose a second attempt.
struct CloseCase {
    const char *name;
    bool fromTheTray;
    const char *target;
    QByteArray saved;
};

// GoogleTest finds this by argument type and prints the case's name in place of the struct's raw
// bytes.
void PrintTo(const CloseCase &closeCase, std::ostream *out)
{
    *out << closeCase.name;
}

class WindowClose : public WindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(WindowClose, ClosingSavesTheTargetRemovesTheIconAndEndsTheProgram)
{
    const CloseCase &closeCase = GetParam();
    // Differs from every expected result, so a close that saved nothing cannot pass.
    writeFile("licz.txt", " 45 \r\n");
    start();
    control<QLineEdit>("targetMinutesBox")->setText(QString::fromUtf8(closeCase.target));
    if (closeCase.fromTheTray) {
        click("restartButton");
        click("hideButton");
        ASSERT_TRUE(tray.shown);
    }

    // The close has to happen inside the loop, or there would be nothing for it to end. If it
    // fails to end the loop, the guard timer makes the status 99 instead of 0.
    const int status = runEventLoopWith([this] { form->close(); });

    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile("licz.txt"), closeCase.saved);
    // The icon is removed once even in the cases where the window never went to the tray.
    EXPECT_EQ(tray.removes, 1);
    EXPECT_FALSE(tray.shown);
    // The message part is evaluated only when the check fails, that is when shown[0] exists.
    EXPECT_TRUE(boxes.shown.empty()) << "closing asked or reported: " << boxes.shown[0].text.toStdString();
    EXPECT_FALSE(form->isVisible());
}

// The saved line has a blank before a number without a sign and none before a minus: " 30 " but
// "-5 ". Text that is no number is saved as 0. The names become part of the test names, so they
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Targets, WindowClose,
                         ::testing::Values(CloseCase{"Thirty", false, "30", " 30 \r\n"},
                                           CloseCase{"ThirtyWhileInTheTray", true, "30", " 30 \r\n"},
                                           CloseCase{"Negative", false, "-5", "-5 \r\n"},
                                           CloseCase{"Word", false, "minut", " 0 \r\n"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(WindowTest, SavedTargetIsWhatTheNextStartShows)
{
    start();
    control<QLineEdit>("targetMinutesBox")->setText(QStringLiteral("30"));
    ASSERT_EQ(runEventLoopWith([this] { form->close(); }), 0);
    // The first window is gone before the second is made, so the text can only have come from the
    // file.
    form.reset();

    start();
    EXPECT_EQ(control<QLineEdit>("targetMinutesBox")->text(), QStringLiteral("30"));
}

TEST_F(WindowTest, ASecondCloseRequestDoesNotSaveOrReportAgain)
{
    start();
    control<QLineEdit>("targetMinutesBox")->setText(QStringLiteral("30"));

    const int status = runEventLoopWith([this] {
        form->close();
        // The session's end or a termination signal arriving on top.
        QFile::remove(path("licz.txt"));
        // With the file removed in between, a second save would show by creating it again.
        form->close();
    });

    EXPECT_EQ(status, 0);
    EXPECT_EQ(tray.removes, 1);
    EXPECT_EQ(readFile("licz.txt"), QByteArray("<missing>"));
}

// Whatever ends the event loop from outside the window, as Qt's X11 platform
// does with QCoreApplication::exit(1) once the display's connection breaks,
// the typed target is saved on the way out, once, with nobody asked.
struct OutsideEndCase {
    const char *name;
    bool fromTheTray;
    int status;
};

void PrintTo(const OutsideEndCase &endCase, std::ostream *out)
{
    *out << endCase.name;
}

class EventLoopEndedFromOutside : public WindowTest, public ::testing::WithParamInterface<OutsideEndCase> {};

TEST_P(EventLoopEndedFromOutside, SavesTheTypedTargetOnce)
{
    const OutsideEndCase &endCase = GetParam();
    // An old value unlike the typed 44, to tell a save from a file left alone.
    writeFile("licz.txt", " 20 \r\n");
    start();
    control<QLineEdit>("targetMinutesBox")->setText(QStringLiteral("44"));
    if (endCase.fromTheTray) {
        click("restartButton");
        click("hideButton");
        ASSERT_TRUE(tray.shown);
    }

    const int status = runEventLoopWith([&endCase] { QCoreApplication::exit(endCase.status); });

    // The save on the way out must not change the status the loop was ended with.
    EXPECT_EQ(status, endCase.status);
    EXPECT_EQ(readFile("licz.txt"), QByteArray(" 44 \r\n"));
    EXPECT_TRUE(boxes.shown.empty()) << "the end asked or reported: " << boxes.shown[0].text.toStdString();
    // The process's exit() comes after; it must not save again.
    QFile::remove(path("licz.txt"));
    // Has to do nothing, since the target was already saved; any write would bring the file back.
    form->saveAtAbruptEnd();
    EXPECT_EQ(readFile("licz.txt"), QByteArray("<missing>"));
}

INSTANTIATE_TEST_SUITE_P(Ends, EventLoopEndedFromOutside,
                         ::testing::Values(OutsideEndCase{"DisplayLost", false, 1},
                                           OutsideEndCase{"DisplayLostWhileInTheTray", true, 1},
                                           OutsideEndCase{"QuitByALibrary", false, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(WindowTest, EventLoopEndedFromOutsideTellsAFailedSaveOnceOnStandardError)
{
    // The directory does not exist, so the save must fail.
    start(path("not-there"));
    control<QLineEdit>("targetMinutesBox")->setText(QStringLiteral("44"));

    ::testing::internal::CaptureStderr();
    const int status = runEventLoopWith([] { QCoreApplication::exit(1); });
    // Still inside the capture, so the count of 1 below covers both the loop's end and this second
    // call.
    form->saveAtAbruptEnd();
    const QString told = QString::fromLocal8Bit(::testing::internal::GetCapturedStderr());

    EXPECT_EQ(status, 1);
    EXPECT_TRUE(boxes.shown.empty()) << "nobody may be there to read a box";
    EXPECT_EQ(told.count(QStringLiteral("Nie można zapisać pliku licz.txt")), 1) << told.toStdString();
}

// Makes writes beyond a few bytes fail for the calling process while alive,
// the way a full disk refuses them; root cannot override it.
class FileSizeLimit {
public:
    // Lowers only the soft limit and keeps the hard one, which lets the destructor raise it again
    // without privileges.
    FileSizeLimit()
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        // By default this signal ends the process; ignored, it lets the write fail with an error
        // the program can report.
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_previous;
        // Too small for the six bytes of " 30 \\r\\n".
        limited.rlim_cur = 2;
        m_active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    // The limit goes first and the handler second, so the signal's default action is never back
    // while the low limit holds.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    // False if the system refused the limit; a test must check it, or its save may simply succeed.
    bool active() const { return m_active; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
    bool m_active = false;
};

// Three ways for a save to fail: no directory to write in, a plain file where the directory should
// be, and a directory that is fine while the write itself is refused.
enum class Failure { MissingDirectory, DirectoryIsAFile, DiskRefusesTheBytes };

struct SaveFailureCase {
    const char *name;
    Failure failure;
};

void PrintTo(const SaveFailureCase &failureCase, std::ostream *out)
{
    *out << failureCase.name;
}

class WindowSaveFailure : public WindowTest, public ::testing::WithParamInterface<SaveFailureCase> {};

TEST_P(WindowSaveFailure, FailedSaveIsReportedOnceAndTheCloseStillEnds)
{
    const Failure failure = GetParam().failure;
    QString programDirectory = directory.path();
    QString existing; // a file the failed save must leave as it was
    QByteArray existingBytes;
    switch (failure) {
    case Failure::MissingDirectory:
        programDirectory = path("not-there");
        break;
    case Failure::DirectoryIsAFile:
        writeFile("plik", "not a directory\n");
        programDirectory = path("plik");
        existing = path("plik");
        existingBytes = "not a directory\n";
        break;
    case Failure::DiskRefusesTheBytes:
        writeFile("licz.txt", " 45 \r\n");
        existing = path("licz.txt");
        existingBytes = " 45 \r\n";
        break;
    }
    start(programDirectory);
    control<QLineEdit>("targetMinutesBox")->setText(QStringLiteral("30"));
    click("restartButton");
    click("hideButton");
    ASSERT_TRUE(tray.shown);

    const int status = runEventLoopWith([&] {
        // The limit holds for every file the process writes, so it lives only as long as this
        // action. That is enough because close() saves before it returns.
        std::optional<FileSizeLimit> limit;
        if (failure == Failure::DiskRefusesTheBytes) {
            limit.emplace();
            // A failure here leaves the action without closing the window; the guard timer then
            // ends the loop and the status check fails too.
            ASSERT_TRUE(limit->active());
        }
        form->close();
    });

    EXPECT_EQ(status, 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("Nie można zapisać pliku licz.txt")))
        << boxes.shown[0].text.toStdString();
    // Longer than the fixed opening means that some reason follows it.
    EXPECT_GT(boxes.shown[0].text.size(), QStringLiteral("Nie można zapisać pliku licz.txt").size())
        << "the message gives no reason";
    EXPECT_EQ(boxes.shown[0].kind, ShownBox::Notice);
    EXPECT_EQ(tray.removes, 1);
    EXPECT_FALSE(tray.shown);
    if (!existing.isEmpty()) {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The old bytes must survive whole, so a failed save may not have emptied or cut the file
        // first.
        EXPECT_EQ(file.readAll(), existingBytes);
    }
    // Hidden files are listed too, as a temporary file may have a name with a leading dot. With
    // the directory missing nothing may be there; otherwise just the one file written above.
    EXPECT_EQ(QDir(directory.path()).entryList(QDir::Files | QDir::Hidden),
              existing.isEmpty() ? QStringList() : QStringList{QFileInfo(existing).fileName()})
        << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Causes, WindowSaveFailure,
                         ::testing::Values(SaveFailureCase{"MissingDirectory", Failure::MissingDirectory},
                                           SaveFailureCase{"DirectoryIsAFile", Failure::DirectoryIsAFile},
                                           SaveFailureCase{"DiskRefusesTheBytes", Failure::DiskRefusesTheBytes}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
