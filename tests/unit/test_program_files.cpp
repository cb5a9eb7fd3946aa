// The one-line files beside the program, read and written as real files.

#include "files/program_directory.h"
#include "files/program_files.h"

#include "qt_printers.h"
#include "recording_fakes.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#ifdef __linux__
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#endif

using files::ProgramFiles;
using testing_support::ProgramDirectory;

namespace {

// Runs ProgramFiles against real files in a directory made for the test. A test puts bytes in
// through dir, calls files, then checks the returned text or the bytes left on disk. Reading
// doesn't report an error: it falls back to "admin" for a first line and to "20" for the target,
// whereas saving returns a result with ok and an error text. Saving and loading meet only in
// "licz.txt", so what one writes the other must understand. Linux adds pipes, links, folders and
// permission bits.
class ProgramFilesTest : public testing::Test {
protected:
    ProgramDirectory dir;
    // Has to stay below dir: members are initialised in the order they are declared, and this one
    // needs dir's path.
    ProgramFiles files{dir.path()};
};

TEST_F(ProgramFilesTest, ReadIdGivesTheFirstLineVerbatimOrAdmin)
{
    // A missing file and one with no bytes give the fallback, but a file that holds a line end has
    // a first line, even if it is empty. So "\n" gives an empty text and not "admin".
    const struct {
        const char *name;
        // No value stands for no file at all, an empty array for a file without bytes.
        std::optional<QByteArray> bytes;
        const char *expected;
    } cases[] = {
        {"missing", std::nullopt, "admin"},
        {"no bytes", QByteArray(""), "admin"},
        {"only CR LF", QByteArray("\r\n"), ""},
        {"only LF", QByteArray("\n"), ""},
        {"empty first line", QByteArray("\r\nsecond\r\n"), ""},
        {"two lines", QByteArray("first\r\nsecond\r\n"), "first"},
        {"blanks kept", QByteArray("  word  \r\n"), "  word  "},
        {"LF line ends", QByteArray("first\nsecond\n"), "first"},
        {"CR line ends", QByteArray("first\rsecond\r"), "first"},
        {"no line end", QByteArray("only"), "only"},
        {"blank line", QByteArray(" \r\n"), " "},
        {"text not validated", QByteArray("a&b=c d;$(x)\r\n"), "a&b=c d;$(x)"},
        // Bytes of any encoding: Latin-2 letters are no valid UTF-8.
        {"Latin-2 letters", QByteArray("\xb1\xe6\xea\r\n"), "\xb1\xe6\xea"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dir.setFile(QStringLiteral("pol.txt"), c.bytes);
        EXPECT_EQ(files.readFirstLineOrAdmin(QStringLiteral("pol.txt")), QByteArray(c.expected));
    }
}

TEST_F(ProgramFilesTest, ReadIdIsAfreshOnEveryCallAndLeavesNoFileOpen)
{
    // This file exists but holds nothing, so the fallback is reached after a file was found, not
    // only when there is none.
    dir.write(QStringLiteral("pol.txt"), "");
    dir.write(QStringLiteral("pol2.txt"), "id2\r\n");
    // Each entry in this folder is a descriptor the process holds. Listing it opens one more, but
    // that happens in both counts and cancels out.
    const auto openFiles = [] { return QDir(QStringLiteral("/proc/self/fd")).count(); };
    const auto before = openFiles();
    // Repeating makes a leak plain: one descriptor left open by each read of pol2.txt alone would
    // add 50.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(files.readFirstLineOrAdmin(QStringLiteral("pol.txt")), QStringLiteral("admin"));
        EXPECT_EQ(files.readFirstLineOrAdmin(QStringLiteral("pol2.txt")), QStringLiteral("id2"));
        EXPECT_EQ(files.readFirstLineOrAdmin(QStringLiteral("missing.txt")), QStringLiteral("admin"));
    }
    // Without this folder both counts would agree whatever was left open, so the check is left
    // out.
    if (QDir(QStringLiteral("/proc/self/fd")).exists()) {
        EXPECT_EQ(openFiles(), before);
    }

    // The same object has already read the old text 50 times, so a remembered value would show up
    // here.
    dir.write(QStringLiteral("pol2.txt"), "edited\r\n");
    EXPECT_EQ(files.readFirstLineOrAdmin(QStringLiteral("pol2.txt")), QStringLiteral("edited"));
}

#ifdef __linux__
// ASSERT macros need a function that returns void, and a failure leaves only this helper. The
// calling test goes on, with the failure recorded.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Runs `read` on a thread of its own, so that a read that waits for ever
// fails the test instead of hanging it. No value when it did not end in time.
std::optional<QString> readWithinFiveSeconds(std::function<QString()> read)
{
    // Shared with the thread, because after a timeout this function returns while the thread may
    // still be running and will need the promise if its read ever ends.
    auto result = std::make_shared<std::promise<QString>>();
    std::future<QString> future = result->get_future();
    // Detached, since joining would wait for the very read that may never end. A future from
    // std::async would block in its destructor in the same way.
    std::thread([result, read = std::move(read)] { result->set_value(read()); }).detach();
    if (future.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
        return std::nullopt;
    return future.get();
}

// What a hostile or unlucky folder may hold in place of a one-line file.
// None of them may keep the program waiting or fill its memory.
TEST_F(ProgramFilesTest, OddFilesGiveTheFallbackWithoutWaiting)
{
    // " 45" and blanks: a line that a read would show as 45 minutes.
    const QByteArray longestLine = " 45" + QByteArray(64 * 1024 - 3, ' ');
    const bool rootReadsAnything = ::geteuid() == 0;
    // Two rows stand on either side of the size limit. longestLine has 3 + 65533 = 65536 bytes and
    // is read whole; one more blank makes 65537 and gives the fallback, although the number in
    // front is 45 in both.
    const struct {
        const char *name;
        std::function<void(const QString &path)> make;
        std::optional<QString> firstLine; // none: the fallback
        const char *target;
    } cases[] = {
        {"named pipe", [](const QString &path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path), 0644), 0); },
         std::nullopt, "20"},
        {"link to /dev/zero",
         [](const QString &path) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); }, std::nullopt,
         "20"},
        {"folder", [](const QString &path) { ASSERT_TRUE(QDir().mkdir(path)); }, std::nullopt, "20"},
        {"first line of 64 KiB", [&](const QString &path) { writeBytes(path, longestLine + "\r\nnext"); },
         QString::fromLatin1(longestLine), "45"},
        {"first line over 64 KiB", [&](const QString &path) { writeBytes(path, longestLine + " \r\n"); },
         std::nullopt, "20"},
        {"CR alone ends the line", [](const QString &path) { writeBytes(path, " 45 \r 46 \r"); },
         QStringLiteral(" 45 "), "45"},
        // Root reads a file whatever its permission bits say; the row then
        // shows that the bits change nothing else.
        {"unreadable",
         [](const QString &path) {
             // The bytes go in before the permissions are taken away, because an ordinary user
             // couldn't open the file for writing afterwards.
             writeBytes(path, " 45 \r\n");
             ASSERT_EQ(::chmod(QFile::encodeName(path), 0), 0);
         },
         rootReadsAnything ? std::optional<QString>(QStringLiteral(" 45 ")) : std::nullopt,
         rootReadsAnything ? "45" : "20"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both names get the same odd file, so one row covers reading a line and loading the
        // target.
        for (const QString &name : {QStringLiteral("pol.txt"), QStringLiteral("licz.txt")}) {
            const QString path = dir.filePath(name);
            // Clears what the previous row left, which may be a folder, pipe, link or file: the
            // first call removes a folder, the second the others. mkfifo, mkdir and link would
            // fail on a name already taken.
            QDir(path).removeRecursively();
            QFile::remove(path);
            c.make(path);
        }
        // The lambdas capture this copy by value, so a thread still stuck after the test has ended
        // doesn't reach into the destroyed fixture.
        const ProgramFiles reader = files;
        const auto line = readWithinFiveSeconds(
            [reader] { return reader.readFirstLineOrAdmin(QStringLiteral("pol.txt")); });
        // An empty optional equals no text, so a timeout fails this comparison as well as a wrong
        // line.
        EXPECT_EQ(line, c.firstLine.value_or(files::missingValue)) << "none: reading did not end within 5 s";
        const auto target = readWithinFiveSeconds([reader] { return reader.loadTargetMinutes(); });
        EXPECT_EQ(target, QString::fromUtf8(c.target)) << "none: loading did not end within 5 s";
    }
}
#endif

TEST_F(ProgramFilesTest, LoadTargetMinutes)
{
    // The number is rounded first, and then zero or a value outside 32 bits is replaced by 20. So
    // 0.4 becomes 0 and loads as 20, while 2.5 becomes 2 and is kept. Negative targets are kept
    // too. Only the first line counts: the 45 on a second line is ignored.
    const struct {
        const char *name;
        std::optional<QByteArray> bytes;
        const char *expected;
    } cases[] = {
        {"as saved", QByteArray(" 45 \r\n"), "45"},
        {"bare digits", QByteArray("45"), "45"},
        {"digits and LF", QByteArray("45\n"), "45"},
        {"with a word", QByteArray("45 minut"), "45"},
        {"zero", QByteArray(" 0 \r\n"), "20"},
        {"a word", QByteArray("abc\r\n"), "20"},
        {"empty first line", QByteArray("\r\n45\r\n"), "20"},
        {"no bytes", QByteArray(""), "20"},
        {"missing", std::nullopt, "20"},
        {"negative", QByteArray("-5 \r\n"), "-5"},
        {"half down to even", QByteArray(" 2.5 \r\n"), "2"},
        {"half up to even", QByteArray(" 3.5 \r\n"), "4"},
        {"fraction", QByteArray(" 2.7 \r\n"), "3"},
        {"below one half", QByteArray(" 0.4 \r\n"), "20"},
        {"largest", QByteArray(" 2147483647 \r\n"), "2147483647"},
        {"smallest", QByteArray("-2147483648 \r\n"), "-2147483648"},
        {"just too large", QByteArray(" 2147483648 \r\n"), "20"},
        {"far too large", QByteArray(" 99999999999 \r\n"), "20"},
        {"far too small", QByteArray("-99999999999 \r\n"), "20"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dir.setFile(QStringLiteral("licz.txt"), c.bytes);
        EXPECT_EQ(files.loadTargetMinutes(), QString::fromUtf8(c.expected));
    }
}

TEST_F(ProgramFilesTest, SaveTargetMinutesWritesOneExactLine)
{
    // The saved line uses the system's decimal separator, so the expected bytes are built from it.
    // A fixed dot would fail under a locale that writes 2,5.
    const QString separator = QLocale::system().decimalPoint();
    // The typed text is read leniently, so " 45 minut" is saved as 45. Text without a number is
    // still saved, as 0, and the save counts as a success.
    const struct {
        const char *typed;
        QByteArray expected;
    } cases[] = {
        {"30", " 30 \r\n"},
        {"20", " 20 \r\n"},
        {" 45 minut", " 45 \r\n"},
        {"-5", "-5 \r\n"},
        {"abc", " 0 \r\n"},
        {"", " 0 \r\n"},
        {"2.5", " 2" + separator.toLocal8Bit() + "5 \r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("typed: \"") + c.typed + "\"");
        // A longer file before shows that nothing of the old content is left.
        dir.write(QStringLiteral("licz.txt"), " 12345 \r\nsecond line\r\n");
        const auto result = files.saveTargetMinutes(QString::fromUtf8(c.typed));
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_TRUE(result.error.isEmpty());
        EXPECT_EQ(dir.read(QStringLiteral("licz.txt")), c.expected);
        // The folder must hold nothing else afterwards, so a helper file used while saving may not
        // stay behind.
        EXPECT_EQ(dir.entries(), QStringList{QStringLiteral("licz.txt")});
    }
}

TEST_F(ProgramFilesTest, SavedTargetLoadsAtTheNextStart)
{
    // Typed and loaded text may differ: "abc" is saved as 0, and 0 loads as 20. "1e400" is cut to
    // the largest double, which lies outside 32 bits and so also loads as 20.
    const struct {
        const char *typed;
        const char *loaded;
    } cases[] = {{"30", "30"},
                 {"-5", "-5"},
                 {"abc", "20"},
                 {"", "20"},
                 {"0", "20"},
                 // Past any count: saved, it must read back out of range, not as 0.
                 {"1e400", "20"},
                 {"-1e400", "20"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("typed: \"") + c.typed + "\"");
        ASSERT_TRUE(files.saveTargetMinutes(QString::fromUtf8(c.typed)).ok);
        // A new object on the same folder can know the target only from the file, as after a
        // restart.
        EXPECT_EQ(ProgramFiles(dir.path()).loadTargetMinutes(), QString::fromUtf8(c.loaded));
    }
}

TEST_F(ProgramFilesTest, SaveCreatesTheFileWhenThereIsNone)
{
    // Makes sure the folder starts without the file; otherwise the test would only show an
    // overwrite.
    ASSERT_FALSE(QFile::exists(dir.filePath(QStringLiteral("licz.txt"))));
    ASSERT_TRUE(files.saveTargetMinutes(QStringLiteral("20")).ok);
    EXPECT_EQ(dir.read(QStringLiteral("licz.txt")), QByteArray(" 20 \r\n"));
}

TEST_F(ProgramFilesTest, SaveIntoADirectoryThatIsNotThereFails)
{
    // filePath only builds a path here. The plain file is created below, before the loop uses
    // either row.
    const struct {
        const char *name;
        QString directory;
    } cases[] = {
        {"missing directory", dir.filePath(QStringLiteral("gone"))},
        {"a file in place of the directory", dir.filePath(QStringLiteral("plain-file"))},
    };
    dir.write(QStringLiteral("plain-file"), "not a directory\n");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = ProgramFiles(c.directory).saveTargetMinutes(QStringLiteral("30"));
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.isEmpty());
    }
    // The failed save must leave alone the file that took the directory's place.
    EXPECT_EQ(dir.read(QStringLiteral("plain-file")), QByteArray("not a directory\n"));
}

TEST(ProgramFilesWithoutDirectory, ReadsNothingAndSaysWhyItCannotSave)
{
    // An empty path stands for a program directory that wasn't found.
    const ProgramFiles files{QString()};
    // The result must be empty and not a bare "licz.txt", which the system would look up in the
    // current directory.
    EXPECT_EQ(files.pathOf(files::targetMinutesFile), QString());
    EXPECT_EQ(files.readFirstLineOrAdmin(files::alertAddressFile), files::missingValue);
    EXPECT_EQ(files.loadTargetMinutes(), QStringLiteral("20"));
    const auto result = files.saveTargetMinutes(QStringLiteral("30"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, files::directoryNotFoundReason);
}

} // namespace
