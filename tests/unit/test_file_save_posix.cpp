// Saving the target minutes into licz.txt through the POSIX save: in one
// step, only into a plain file, keeping its owner and names, cleaning up only
// its own leftovers, and saying why in Polish when it cannot. Driven through
// the program files, as the program saves, against real files, links,
// devices and users. Built where the POSIX save is, on Linux, whose tools
// (mount namespaces, /proc, file size limits) the cases use.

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

using files::ProgramFiles;
using testing_support::ProgramDirectory;

namespace {

class PosixFileSaveTest : public testing::Test {
protected:
    ProgramDirectory dir;
    ProgramFiles files{dir.path()};
};

struct FileKind {
    mode_t type = 0;
    dev_t device = 0;
    QByteArray linkedTo; // empty unless a link
};

FileKind kindAt(const QString &path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    FileKind kind{status.st_mode & S_IFMT, status.st_rdev, {}};
    if (S_ISLNK(status.st_mode))
        kind.linkedTo = QFile::encodeName(QFile::symLinkTarget(path));
    return kind;
}

bool operator==(const FileKind &a, const FileKind &b)
{
    return a.type == b.type && a.device == b.device && a.linkedTo == b.linkedTo;
}

// A null device of the test's own: whatever reaches it harms nothing.
bool makeDeviceNode(const QString &path)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

void makeSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    ASSERT_LT(size_t(name.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
}

// Only a regular file is ever written. A link to one stays a link and the
// file it names takes the bytes; anything else is left as it is, and the
// reason says what it is.
TEST_F(PosixFileSaveTest, SaveWritesOnlyRegularFiles)
{
    const QString licz = dir.filePath(QStringLiteral("licz.txt"));
    const bool mayMakeDevices = makeDeviceNode(dir.filePath(QStringLiteral("probe")));
    QFile::remove(dir.filePath(QStringLiteral("probe")));
    const struct {
        const char *name;
        std::function<void()> make;
        const char *written; // the file that takes the bytes; nullptr: refused
        const char *kind;    // what the refusal names
        bool needsDevices;
    } cases[] = {
        {"regular file", [&] { dir.write(QStringLiteral("licz.txt"), " 45 \r\n"); }, "licz.txt", nullptr, false},
        {"link to a regular file",
         [&] {
             dir.write(QStringLiteral("dane/minuty.txt"), " 45 \r\n");
             QFile::link(QStringLiteral("dane/minuty.txt"), licz);
         },
         "dane/minuty.txt", nullptr, false},
        {"link to a file not made yet", [&] { QFile::link(QStringLiteral("dane/nowy.txt"), licz); },
         "dane/nowy.txt", nullptr, false},
        {"device node", [&] { ASSERT_TRUE(makeDeviceNode(licz)); }, nullptr, "urządzenie", true},
        {"link to a device node",
         [&] {
             ASSERT_TRUE(makeDeviceNode(dir.filePath(QStringLiteral("dane/null"))));
             QFile::link(dir.filePath(QStringLiteral("dane/null")), licz);
         },
         nullptr, "urządzenie", true},
        {"named pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(licz).constData(), 0666), 0); }, nullptr,
         "potok nazwany", false},
        {"link to a named pipe",
         [&] {
             ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("dane/potok"))).constData(), 0666),
                       0);
             QFile::link(QStringLiteral("dane/potok"), licz);
         },
         nullptr, "potok nazwany", false},
        {"socket", [&] { makeSocket(licz); }, nullptr, "gniazdo", false},
        {"folder", [&] { QDir(dir.path()).mkdir(QStringLiteral("licz.txt")); }, nullptr, "folder", false},
        {"link to a folder", [&] { QFile::link(QStringLiteral("dane"), licz); }, nullptr, "folder", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsDevices && !mayMakeDevices) {
            std::cout << "skipped \"" << c.name << "\": no right to make device nodes here\n";
            continue;
        }
        QDir(dir.filePath(QStringLiteral("dane"))).removeRecursively();
        QDir(licz).removeRecursively();
        QFile::remove(licz);
        QDir(dir.path()).mkdir(QStringLiteral("dane"));
        c.make();
        const FileKind before = kindAt(licz);
        const QString finalTarget = QFileInfo(licz).isSymLink() ? QFileInfo(licz).symLinkTarget() : licz;
        const FileKind targetBefore = kindAt(finalTarget);
        const QStringList entriesBefore = dir.entries();

        const auto result = files.saveTargetMinutes(QStringLiteral("30"));

        EXPECT_EQ(kindAt(licz), before) << "licz.txt itself was replaced";
        if (c.written) {
            EXPECT_TRUE(result.ok) << result.error.toStdString();
            EXPECT_EQ(dir.read(QString::fromUtf8(c.written)), QByteArray(" 30 \r\n"));
        } else {
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(kindAt(finalTarget), targetBefore) << "what the link names was replaced";
            EXPECT_TRUE(result.error.contains(dir.path())) << result.error.toStdString();
            EXPECT_TRUE(
                result.error.endsWith(QStringLiteral("to nie zwykły plik, tylko ") + QString::fromUtf8(c.kind)))
                << result.error.toStdString();
        }
        EXPECT_EQ(dir.entries(), entriesBefore) << "a temporary was left";
        QDir nameless(dir.filePath(QStringLiteral("dane")));
        EXPECT_EQ(nameless.entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                      .filter(QStringLiteral(".saving-")),
                  QStringList());
    }
}

struct Owner {
    uid_t user;
    gid_t group;
    mode_t mode;
};

Owner ownerOf(const QString &path)
{
    struct stat status = {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    return {status.st_uid, status.st_gid, status.st_mode & 07777};
}

// Saves as another user in a process of its own: the user `user`, group
// `user`, belonging also to `extraGroup`. Whether the save succeeded.
bool saveAs(uid_t user, gid_t extraGroup, const QString &directory)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const gid_t groups[] = {extraGroup};
        if (::setgroups(1, groups) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)
            ::_exit(2);
        const auto result = ProgramFiles(directory).saveTargetMinutes(QStringLiteral("30"));
        if (!result.ok)
            std::fprintf(stderr, "%s\n", result.error.toLocal8Bit().constData());
        ::_exit(result.ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The saved file keeps its owner, group and permissions as far as the saving
// user may set them: root all of them; another user the group he belongs to.
TEST_F(PosixFileSaveTest, SaveKeepsOwnerGroupAndMode)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "setting other owners and users needs root";
    constexpr uid_t nobody = 65534;
    constexpr uid_t someoneElse = 12345;
    constexpr gid_t sharedGroup = 4242;
    const QString licz = dir.filePath(QStringLiteral("licz.txt"));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const struct {
        const char *name;
        Owner before;
        bool asRoot;
        Owner after;
    } cases[] = {
        {"root keeps another user's file his",
         {someoneElse, sharedGroup, 0640},
         true,
         {someoneElse, sharedGroup, 0640}},
        {"a user keeps the shared group", {nobody, sharedGroup, 0660}, false, {nobody, sharedGroup, 0660}},
        {"a user keeps the group of a file he may not own",
         {someoneElse, sharedGroup, 0666},
         false,
         {nobody, sharedGroup, 0666}},
        {"a group he is not in goes", {someoneElse, someoneElse, 0666}, false, {nobody, nobody, 0666}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dir.write(QStringLiteral("licz.txt"), " 45 \r\n");
        ASSERT_EQ(::chown(QFile::encodeName(licz).constData(), c.before.user, c.before.group), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(licz).constData(), c.before.mode), 0);

        if (c.asRoot)
            ASSERT_TRUE(files.saveTargetMinutes(QStringLiteral("30")).ok);
        else
            ASSERT_TRUE(saveAs(nobody, sharedGroup, dir.path()));

        EXPECT_EQ(dir.read(QStringLiteral("licz.txt")), QByteArray(" 30 \r\n"));
        const Owner after = ownerOf(licz);
        EXPECT_EQ(after.user, c.after.user);
        EXPECT_EQ(after.group, c.after.group);
        EXPECT_EQ(after.mode, c.after.mode) << std::oct << after.mode;
    }
}

// A save that was killed between naming its temporary and the rename leaves
// that temporary; the next save removes it. Nothing else goes: not a file
// another copy is saving right now, not a user's file of a similar name.
TEST_F(PosixFileSaveTest, SaveRemovesOnlyItsOwnLeftoverTemporaries)
{
    const QString leftover = QStringLiteral(".licz.txt.saving-0123abcd");
    const QString inProgress = QStringLiteral(".licz.txt.saving-89abcdef");
    const QStringList usersFiles = {QStringLiteral("licz.txt.backup"),
                                    QStringLiteral("licz.txt.Backup"),
                                    QStringLiteral("licz.txt.aB3xY9"),
                                    QStringLiteral("licz.txt.kopia-1"),
                                    QStringLiteral(".licz.txt.saving-notatki"),
                                    QStringLiteral(".pol.txt.saving-0123abcd")};
    dir.write(leftover, " 45 \r\n");
    dir.write(inProgress, " 46 \r\n");
    for (const QString &name : usersFiles)
        dir.write(name, "kopia\r\n");
    // Another copy's save holds its temporary's lock until the rename.
    const int otherCopy = ::open(QFile::encodeName(dir.filePath(inProgress)).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(otherCopy, 0);
    ASSERT_EQ(::flock(otherCopy, LOCK_EX), 0);

    ASSERT_TRUE(files.saveTargetMinutes(QStringLiteral("30")).ok);
    QStringList expected = usersFiles + QStringList{inProgress, QStringLiteral("licz.txt")};
    expected.sort();
    EXPECT_EQ(dir.entries(), expected);

    ::close(otherCopy);
    ASSERT_TRUE(files.saveTargetMinutes(QStringLiteral("31")).ok);
    expected.removeOne(inProgress);
    EXPECT_EQ(dir.entries(), expected);
    for (const QString &name : usersFiles)
        EXPECT_EQ(dir.read(name), QByteArray("kopia\r\n")) << name.toStdString();
}

// Runs `work` in a child process that sees no /proc (an empty folder mounted
// over it in a mount namespace of the child's own), where no unnamed file can
// be given a name and the save must name its temporary from the start. The
// child's exit status: 0 when `work` succeeded; 77 when no such namespace
// could be made. Only /proc is made private, not /: in a chroot / is often
// no mount point, and its propagation cannot be changed there.
pid_t startWithoutProc(const std::function<bool()> &work)
{
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/proc", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
        ::_exit(77);
    ::_exit(work() ? 0 : 1);
}

int exitStatusOf(pid_t child)
{
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The same promises with a named temporary: the old file stays whole until
// the rename, a killed save's temporary goes at the next save, and two copies
// saving at once never remove each other's.
TEST_F(PosixFileSaveTest, SaveWithANamedTemporaryKeepsTheSamePromises)
{
    const QString leftover = QStringLiteral(".licz.txt.saving-0123abcd");
    const QString inProgress = QStringLiteral(".licz.txt.saving-89abcdef");
    dir.write(QStringLiteral("licz.txt"), " 45 \r\n");
    dir.write(leftover, " 45 \r\n");
    dir.write(inProgress, " 46 \r\n");
    dir.write(QStringLiteral("licz.txt.backup"), "kopia\r\n");
    const int otherCopy = ::open(QFile::encodeName(dir.filePath(inProgress)).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(otherCopy, 0);
    ASSERT_EQ(::flock(otherCopy, LOCK_EX), 0);

    const QString directory = dir.path();
    const int status = exitStatusOf(startWithoutProc([directory] {
        return ::access("/proc/self/fd", F_OK) != 0
            && ProgramFiles(directory).saveTargetMinutes(QStringLiteral("30")).ok;
    }));
    ::close(otherCopy);
    if (status == 77)
        GTEST_SKIP() << "no mount namespace of the test's own can be made here";
    ASSERT_EQ(status, 0);
    EXPECT_EQ(dir.read(QStringLiteral("licz.txt")), QByteArray(" 30 \r\n"));
    EXPECT_EQ(dir.entries(),
              (QStringList{inProgress, QStringLiteral("licz.txt"), QStringLiteral("licz.txt.backup")}));

    const auto saveMany = [directory](const char *target) {
        return startWithoutProc([directory, target] {
            for (int i = 0; i < 300; ++i) {
                if (!ProgramFiles(directory).saveTargetMinutes(QString::fromUtf8(target)).ok)
                    return false;
            }
            return true;
        });
    };
    const pid_t first = saveMany("31");
    const pid_t second = saveMany("32");
    EXPECT_EQ(exitStatusOf(first), 0) << "a save failed";
    EXPECT_EQ(exitStatusOf(second), 0) << "a save failed";
    const QByteArray saved = dir.read(QStringLiteral("licz.txt"));
    EXPECT_TRUE(saved == " 31 \r\n" || saved == " 32 \r\n") << saved.constData();
    EXPECT_EQ(dir.entries(), (QStringList{QStringLiteral("licz.txt"), QStringLiteral("licz.txt.backup")}));
}

// The reason is the program's own Polish text and names the path the user
// gave, never a system text in another language.
TEST_F(PosixFileSaveTest, FailedSaveSaysWhyInPolishNamingThePath)
{
    dir.write(QStringLiteral("plik"), "not a directory\n");
    QDir(dir.path()).mkdir(QStringLiteral("zniknie"));
    const int removedFolder = ::open(QFile::encodeName(dir.filePath(QStringLiteral("zniknie"))).constData(),
                                     O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(removedFolder, 0);
    const QString removedFolderPath = QStringLiteral("/proc/self/fd/%1").arg(removedFolder);
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("zniknie"))).removeRecursively());
    const struct {
        const char *name;
        QString directory;
        QString reason;
    } cases[] = {
        {"missing folder", dir.filePath(QStringLiteral("brak")),
         QStringLiteral("folder %1 nie istnieje").arg(dir.filePath(QStringLiteral("brak")))},
        {"a file in place of the folder", dir.filePath(QStringLiteral("plik")),
         QStringLiteral("%1 nie jest folderem").arg(dir.filePath(QStringLiteral("plik")))},
        {"folder removed while the program runs", removedFolderPath,
         QStringLiteral("folder %1 został usunięty").arg(removedFolderPath)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = ProgramFiles(c.directory).saveTargetMinutes(QStringLiteral("30"));
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.reason);
    }
    ::close(removedFolder);
}

// Makes every write that would grow a file fail, as a full disk does. The
// limit holds for root too, unlike permission bits.
class FileSizeLimit {
public:
    FileSizeLimit()
    {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_active = getrlimit(RLIMIT_FSIZE, &m_previous) == 0;
        if (m_active) {
            rlimit none = m_previous;
            none.rlim_cur = 0;
            m_active = setrlimit(RLIMIT_FSIZE, &none) == 0;
        }
    }
    ~FileSizeLimit()
    {
        if (m_active)
            setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool active() const { return m_active; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = SIG_DFL;
    bool m_active = false;
};

TEST_F(PosixFileSaveTest, FailedWriteReportsAndKeepsThePreviousFile)
{
    const QByteArray previous(" 45 \r\n");
    dir.write(QStringLiteral("licz.txt"), previous);

    files::WriteResult result;
    {
        FileSizeLimit diskFull;
        ASSERT_TRUE(diskFull.active());
        result = files.saveTargetMinutes(QStringLiteral("30"));
    }

    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QStringLiteral("plik w folderze %1 przekroczyłby dozwolony rozmiar").arg(dir.path()));
    EXPECT_EQ(dir.read(QStringLiteral("licz.txt")), previous);
    // No half-written file is left beside it.
    EXPECT_EQ(dir.entries(), QStringList{QStringLiteral("licz.txt")});
    EXPECT_EQ(files.loadTargetMinutes(), QStringLiteral("45"));
}

// Runs `work` in a process of its own, so that what it changes of the
// process (its user, its limits) ends with it. Gives what `work` wrote, or
// "failed" when the process did not end normally.
std::string inChildProcess(const std::function<std::string()> &work)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return "failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        const std::string answer = work();
        const bool sent = ::write(ends[1], answer.data(), answer.size()) == ssize_t(answer.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(ends[1]);
    std::string answer;
    char chunk[256];
    ssize_t got = 0;
    while ((got = ::read(ends[0], chunk, sizeof chunk)) > 0)
        answer.append(chunk, static_cast<size_t>(got));
    ::close(ends[0]);
    return exitStatusOf(child) == 0 ? answer : "failed";
}

// A save under the user's limit on a file's size, as the program saves:
// the limit's signal ignored, so that a write past it fails with EFBIG.
// Gives "saved" or the reason the save gave.
std::string saveUnderFileSizeLimit(const QString &directory, const QString &typed, rlim_t limit)
{
    return inChildProcess([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit bound{};
        if (getrlimit(RLIMIT_FSIZE, &bound) != 0)
            return std::string("no limit");
        bound.rlim_cur = limit;
        if (setrlimit(RLIMIT_FSIZE, &bound) != 0)
            return std::string("no limit");
        const auto result = ProgramFiles(directory).saveTargetMinutes(typed);
        return result.ok ? std::string("saved") : result.error.toStdString();
    });
}

// A save stopped by the limit on a file's size leaves the file as it was,
// byte for byte: replaced in one step, or written in place where the file
// has a second name; one within the limit saves.
TEST_F(PosixFileSaveTest, SaveStoppedByTheFileSizeLimitLeavesTheOldValueExactly)
{
    const std::string tooLarge =
        QStringLiteral("plik w folderze %1 przekroczyłby dozwolony rozmiar").arg(dir.path()).toStdString();
    const struct {
        const char *name;
        bool secondName;
        QByteArray previous;
        const char *typed;
        rlim_t limit;
        bool saved;
    } cases[] = {
        {"replaced, no byte allowed", false, " 500 \r\n", "123456", 0, false},
        {"replaced, three bytes", false, " 500 \r\n", "123456", 3, false},
        {"replaced, a shorter value within the limit", false, " 123456 \r\n", "5", 7, true},
        {"in place, no byte allowed", true, " 500 \r\n", "123456", 0, false},
        {"in place, three bytes", true, " 500 \r\n", "123456", 3, false},
        {"in place, one byte past the old end", true, " 500 \r\n", "123456", 8, false},
        {"in place, one byte short of the new end", true, " 500 \r\n", "123456", 9, false},
        {"in place, a shorter value within the limit", true, " 123456 \r\n", "5", 7, true},
    };
    const QString secondName = dir.filePath(QStringLiteral("kopia.txt"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(secondName);
        dir.write(QStringLiteral("licz.txt"), c.previous);
        if (c.secondName) {
            ASSERT_EQ(::link(QFile::encodeName(dir.filePath(QStringLiteral("licz.txt"))).constData(),
                             QFile::encodeName(secondName).constData()),
                      0);
        }

        const std::string answer = saveUnderFileSizeLimit(dir.path(), QString::fromLatin1(c.typed), c.limit);

        const QByteArray expected = c.saved ? QByteArray(" ") + c.typed + " \r\n" : c.previous;
        EXPECT_EQ(answer, c.saved ? "saved" : tooLarge);
        EXPECT_EQ(dir.read(QStringLiteral("licz.txt")), expected);
        if (c.secondName) {
            EXPECT_EQ(dir.read(QStringLiteral("kopia.txt")), expected);
        }
        QStringList names{QStringLiteral("licz.txt")};
        if (c.secondName)
            names.prepend(QStringLiteral("kopia.txt"));
        EXPECT_EQ(dir.entries(), names);
    }
}

// Runs `work` in a process of its own as a user bound by permissions: as
// nobody where the test runs as root. Gives what `work` wrote, or "failed".
std::string asUnprivilegedUser(const std::function<std::string()> &work)
{
    return inChildProcess([&work] {
        constexpr uid_t nobody = 65534;
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            ::_exit(2);
        return work();
    });
}

// Gives what the user owns to the user asUnprivilegedUser() runs as.
void giveToUser(const QString &path)
{
    if (::geteuid() == 0) {
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    }
}

void setMode(const QString &path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

ino_t inodeOf(const QString &path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// The program folder counts when it may be entered, listed or not: the
// saved target loads, and a save reaches licz.txt, in place where no new
// file can be made beside it.
TEST_F(PosixFileSaveTest, ProgramFolderThatMayBeEnteredButNotListedCounts)
{
    setMode(dir.path(), 0755);
    const QString program = dir.filePath(QStringLiteral("program"));
    const QString licz = program + QStringLiteral("/licz.txt");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("program")));
    const struct {
        const char *name;
        mode_t mode;
        const char *answer; // the folder found, the target loaded, the save
        QByteArray saved;
    } cases[] = {
        {"listed and written", 0700, "found 5 saved", " 7 \r\n"},
        {"written, not listed", 0300, "found 5 saved", " 7 \r\n"},
        {"only entered", 0100, "found 5 saved", " 7 \r\n"},
        {"not entered", 0600, "found 20 refused", " 5 \r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dir.write(QStringLiteral("program/licz.txt"), " 5 \r\n");
        setMode(licz, 0644);
        giveToUser(program);
        giveToUser(licz);
        setMode(program, c.mode);
        const std::string answer = asUnprivilegedUser([&program] {
            const QString held = files::holdFolder(QFile::encodeName(program));
            const ProgramFiles files(held);
            std::string answer = held.isEmpty() ? "none " : "found ";
            answer += files.loadTargetMinutes().toStdString();
            answer += files.saveTargetMinutes(QStringLiteral("7")).ok ? " saved" : " refused";
            return answer;
        });
        setMode(program, 0755);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(dir.read(QStringLiteral("program/licz.txt")), c.saved);
    }
}

// licz.txt that links to a file in a folder the user may not write to is
// written in place where the file itself may be written; a file with other
// names is written in place so that they all keep the value.
TEST_F(PosixFileSaveTest, SaveWritesInPlaceWhereNoNewFileCanBeMadeOrTheFileHasOtherNames)
{
    setMode(dir.path(), 0755);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("program")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("dane")));
    const QString program = dir.filePath(QStringLiteral("program"));
    const QString target = dir.filePath(QStringLiteral("dane/licz.txt"));
    const QString secondName = dir.filePath(QStringLiteral("dane/kopia.txt"));
    giveToUser(program);
    const struct {
        const char *name;
        mode_t folderMode;
        mode_t fileMode;
        bool secondName;
        bool saved;
    } cases[] = {
        {"the folder closed, the file writable", 0555, 0666, false, true},
        {"the folder closed, the file read-only", 0555, 0444, false, false},
        {"the file with a second name", 0777, 0666, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setMode(dir.filePath(QStringLiteral("dane")), 0755);
        QFile::remove(secondName);
        dir.write(QStringLiteral("dane/licz.txt"), " 5 \r\n");
        setMode(target, c.fileMode);
        if (c.secondName) {
            ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(secondName).constData()), 0);
        }
        QFile::remove(program + QStringLiteral("/licz.txt"));
        ASSERT_TRUE(QFile::link(QStringLiteral("../dane/licz.txt"), program + QStringLiteral("/licz.txt")));
        giveToUser(program + QStringLiteral("/licz.txt"));
        setMode(dir.filePath(QStringLiteral("dane")), c.folderMode);
        const ino_t before = inodeOf(target);

        const std::string answer = asUnprivilegedUser([&program] {
            const auto result = ProgramFiles(program).saveTargetMinutes(QStringLiteral("7"));
            return result.ok ? std::string("saved") : result.error.toStdString();
        });

        EXPECT_EQ(answer == "saved", c.saved) << answer;
        const QByteArray expected = c.saved ? " 7 \r\n" : " 5 \r\n";
        EXPECT_EQ(dir.read(QStringLiteral("dane/licz.txt")), expected);
        EXPECT_EQ(inodeOf(target), before);
        EXPECT_TRUE(QFileInfo(program + QStringLiteral("/licz.txt")).isSymLink());
        if (c.secondName) {
            EXPECT_EQ(dir.read(QStringLiteral("dane/kopia.txt")), expected);
        }
    }
    setMode(dir.filePath(QStringLiteral("dane")), 0755);
}

} // namespace
