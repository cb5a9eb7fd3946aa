#include "files/file_save.h"

#include "files/program_directory.h"
#include "posix/save_reasons.h"
#include "posix_io/file_descriptor.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <utility>

namespace files {
namespace {

using posix_io::FileDescriptor;

// Links are followed this many times at most, as the system itself does.
constexpr int maxLinks = 40;

// The path a save names, as the system names files (bytes), for the user.
QString shownNativePath(const QByteArray &path)
{
    return shownPath(QFile::decodeName(path));
}

// The folder that holds the path's last part: "." for a bare name.
QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

struct SaveTarget {
    QByteArray path; // the file that takes the bytes; a link's final target
    QString refusal; // why it may not be written; empty when it may
};

// Follows links from `path` to the file they name. Only a regular file, or
// none yet, may be written: replacing a device, a pipe or a socket breaks
// what uses it, and a folder cannot take the bytes.
SaveTarget followToSaveTarget(const QByteArray &path)
{
    QByteArray current = path;
    for (int links = 0; links <= maxLinks; ++links) {
        struct stat status = {};
        if (::lstat(current.constData(), &status) != 0) {
            if (errno == ENOENT)
                return {current, {}};
            return {current, errorInFolder(errno, shownNativePath(folderOf(current)))};
        }
        if (S_ISREG(status.st_mode))
            return {current, {}};
        if (!S_ISLNK(status.st_mode)) {
            if (current == path)
                return {current, notARegularFile(shownNativePath(path), status.st_mode)};
            return {current, linkToNoRegularFile(shownNativePath(path), shownNativePath(current), status.st_mode)};
        }
        QByteArray linked(static_cast<qsizetype>(status.st_size > 0 ? status.st_size : PATH_MAX) + 1, '\0');
        const ssize_t length = ::readlink(current.constData(), linked.data(), static_cast<size_t>(linked.size()));
        if (length < 0 || length >= linked.size())
            return {current, errorInFolder(length < 0 ? errno : ENAMETOOLONG, shownNativePath(folderOf(current)))};
        linked.truncate(length);
        current = linked.startsWith('/') ? linked : folderOf(current) + '/' + linked;
    }
    return {current, errorInFolder(ELOOP, shownNativePath(folderOf(path)))};
}

// The folder is opened as a place to make and name files in, which needs no
// right to list it, where the system can.
#ifdef O_PATH
constexpr int folderAsPlace = O_PATH;
#else
constexpr int folderAsPlace = O_RDONLY;
#endif

QByteArray nameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// A name no user gives a file: "." , the file's name, ".saving-" and eight
// hexadecimal digits.
QByteArray temporaryPrefix(const QByteArray &name)
{
    return '.' + name + ".saving-";
}

bool isTemporaryName(const QByteArray &entry, const QByteArray &prefix)
{
    if (entry.size() != prefix.size() + 8 || !entry.startsWith(prefix))
        return false;
    for (char c : entry.mid(prefix.size())) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

QByteArray newTemporaryName(const QByteArray &name)
{
    const quint32 random = QRandomGenerator::global()->generate();
    return temporaryPrefix(name) + QByteArray::number(random, 16).rightJustified(8, '0');
}

// Whether `fd` is still the file that `entry` names in the folder.
bool stillNamed(int folder, const QByteArray &entry, int fd)
{
    struct stat named = {}, opened = {};
    return ::fstatat(folder, entry.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &opened) == 0
        && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// A save holds a lock on its temporary from before the temporary has a name
// until it has taken the file's name. One that can be locked was left by a
// save that was killed in between; another copy's save in progress cannot.
void removeLeftoverTemporaries(int folder, const QByteArray &name)
{
    FileDescriptor listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR *entries = listing.isOpen() ? ::fdopendir(listing.get()) : nullptr;
    if (!entries)
        return;
    // The listing closes it from now on.
    listing.release();
    const QByteArray prefix = temporaryPrefix(name);
    while (const dirent *entry = ::readdir(entries)) {
        const QByteArray entryName(entry->d_name);
        if (!isTemporaryName(entryName, prefix))
            continue;
        FileDescriptor fd(::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fd.isOpen())
            fd.reset(::openat(folder, entry->d_name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fd.isOpen())
            continue;
        struct stat status = {};
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && ::fstat(fd.get(), &status) == 0 && S_ISREG(status.st_mode)
            && stillNamed(folder, entryName, fd.get()))
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(entries);
}

// A new file in the folder that nobody else can see yet, locked; none, and
// errno, when none can be made.
FileDescriptor createUnnamedFile(int folder)
{
#ifdef O_TMPFILE
    if (::access("/proc/self/fd", X_OK) == 0) {
        FileDescriptor fd(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        if (fd.isOpen()) {
            ::flock(fd.get(), LOCK_EX);
            return fd;
        }
        // Some file systems make no unnamed files; a named one then serves.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return fd;
    }
#endif
    errno = EOPNOTSUPP;
    return FileDescriptor();
}

// A new, locked file under a temporary name, which `temporary` receives.
// Another copy's cleanup may remove the name before the lock is taken; then
// a new name is tried.
FileDescriptor createNamedTemporary(int folder, const QByteArray &name, QByteArray &temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = newTemporaryName(name);
        FileDescriptor fd(
            ::openat(folder, candidate.constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!fd.isOpen()) {
            if (errno == EEXIST)
                continue;
            return fd;
        }
        if (::flock(fd.get(), LOCK_EX) != 0) {
            const int error = errno;
            ::unlinkat(folder, candidate.constData(), 0);
            errno = error;
            return FileDescriptor();
        }
        if (stillNamed(folder, candidate, fd.get())) {
            temporary = candidate;
            return fd;
        }
    }
    errno = EEXIST;
    return FileDescriptor();
}

// Gives the unnamed file a temporary name beside the file it will replace,
// which `temporary` receives.
bool nameUnnamedFile(int fd, int folder, const QByteArray &name, QByteArray &temporary)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = newTemporaryName(name);
        if (::linkat(AT_FDCWD, self.constData(), folder, candidate.constData(), AT_SYMLINK_FOLLOW) == 0) {
            temporary = candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// The file keeps its owner, group and permissions where the system lets the
// saving user set them; a user who may not give it away may still keep a
// group he belongs to.
void takeOverOwnershipAndMode(int fd, const struct stat &previous)
{
    if (::fchown(fd, previous.st_uid, previous.st_gid) != 0
        && ::fchown(fd, static_cast<uid_t>(-1), previous.st_gid) != 0) {
        // Neither: the file belongs to the saving user, as any file he makes.
    }
    ::fchmod(fd, previous.st_mode & 0777);
}

// Writes from `offset`; how many bytes were written before a failure, if
// one stopped it, is in `written`.
bool writeAllAt(int fd, const QByteArray &content, off_t offset, qsizetype &written)
{
    written = 0;
    while (written < content.size()) {
        const ssize_t step = ::pwrite(fd, content.constData() + written,
                                      static_cast<size_t>(content.size() - written), offset + written);
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            return false;
        written += step;
    }
    return true;
}

bool writeAll(int fd, const QByteArray &content)
{
    qsizetype written = 0;
    return writeAllAt(fd, content, 0, written);
}

// The file's first `length` bytes or all it has; none when it cannot be read.
std::optional<QByteArray> readStart(int fd, qsizetype length)
{
    QByteArray bytes(length, '\0');
    qsizetype got = 0;
    while (got < length) {
        const ssize_t step = ::pread(fd, bytes.data() + got, static_cast<size_t>(length - got), got);
        if (step < 0 && errno == EINTR)
            continue;
        if (step < 0)
            return std::nullopt;
        if (step == 0)
            break;
        got += step;
    }
    bytes.truncate(got);
    return bytes;
}

// Puts back what a write that stopped part way overwrote, and the length the
// file had, keeping the reason the write failed.
void putBack(int fd, const QByteArray &overwritten, qsizetype written, off_t previousSize)
{
    const int error = errno;
    qsizetype putBackBytes = 0;
    writeAllAt(fd, overwritten.left(written), 0, putBackBytes);
    if (written > previousSize && ::ftruncate(fd, previousSize) != 0) {
        // Nothing more to try: the save reports its failure all the same.
    }
    ::fsync(fd);
    errno = error;
}

// The folder's entries reach the disk; a folder that cannot be read (one
// that may be entered but not listed) or synced leaves that to the file
// system.
void syncFolder(int folder)
{
    const FileDescriptor readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (readable.isOpen())
        ::fsync(readable.get());
}

bool folderIsGone(int folder)
{
    struct stat status = {};
    return ::fstat(folder, &status) == 0 && status.st_nlink == 0;
}

class SaveInFolder {
public:
    SaveInFolder(int folder, QByteArray folderPath, QByteArray name)
        : m_folder(folder)
        , m_folderPath(std::move(folderPath))
        , m_name(std::move(name))
    {
    }

    ~SaveInFolder()
    {
        if (!m_temporary.isEmpty())
            ::unlinkat(m_folder, m_temporary.constData(), 0);
    }

    WriteResult run(const QByteArray &content)
    {
        struct stat previous = {};
        const bool exists = ::fstatat(m_folder, m_name.constData(), &previous, AT_SYMLINK_NOFOLLOW) == 0;
        if (exists && !S_ISREG(previous.st_mode))
            return failed(notARegularFile(shownNativePath(filePath()), previous.st_mode));
        if (exists && ::faccessat(m_folder, m_name.constData(), W_OK, AT_EACCESS) != 0)
            return failed(readOnlyFile(shownNativePath(filePath())));
        removeLeftoverTemporaries(m_folder, m_name);
        // A file with other names (hard links) keeps them all only when its
        // own content changes, as editors keep them.
        if (exists && previous.st_nlink > 1)
            return writeInPlace(content, 0);

        m_fd = createUnnamedFile(m_folder);
        const bool unnamed = m_fd.isOpen();
        if (!unnamed && errno == EOPNOTSUPP)
            m_fd = createNamedTemporary(m_folder, m_name, m_temporary);
        if (!m_fd.isOpen()) {
            // No new file beside it (a folder the user may not write to),
            // but the file itself may be written: as any editor would.
            const int error = errno;
            return exists ? writeInPlace(content, error) : failedInFolder(error);
        }
        if (exists)
            takeOverOwnershipAndMode(m_fd.get(), previous);
        // The bytes reach the disk before the file takes the name, so a power
        // cut leaves the old file or the new one, never an empty one.
        if (!writeAll(m_fd.get(), content) || ::fsync(m_fd.get()) != 0)
            return failedInFolder(errno);
        if (unnamed && !nameUnnamedFile(m_fd.get(), m_folder, m_name, m_temporary))
            return failedInFolder(errno);
        if (::renameat(m_folder, m_temporary.constData(), m_folder, m_name.constData()) != 0)
            return failedInFolder(errno);
        m_temporary.clear();
        // The new name lasts through a power cut once the folder is synced.
        syncFolder(m_folder);
        return {true, {}};
    }

private:
    // Writes the file's own content, synced: not in one step, since a power
    // cut in between leaves part of the new content. A write stopped part way
    // (a full disk, the user's limit on a file's size) puts back what it
    // overwrote, where the file may be read, and the file is cut to the new
    // length only once the new content is on the disk: a failed save leaves
    // the old value. A failure to open it is told by `openError` where given:
    // why no new file could be made.
    WriteResult writeInPlace(const QByteArray &content, int openError)
    {
        m_fd.reset(::openat(m_folder, m_name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!m_fd.isOpen() && errno == EACCES)
            m_fd.reset(::openat(m_folder, m_name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!m_fd.isOpen())
            return failedInFolder(openError != 0 ? openError : errno);
        struct stat opened = {};
        if (::fstat(m_fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode))
            return failed(notARegularFile(shownNativePath(filePath()), opened.st_mode));
        const std::optional<QByteArray> overwritten = readStart(m_fd.get(), content.size());
        const bool shorter = content.size() < opened.st_size;
        qsizetype written = 0;
        if (writeAllAt(m_fd.get(), content, 0, written) && ::fsync(m_fd.get()) == 0
            && (!shorter || ::ftruncate(m_fd.get(), content.size()) == 0)) {
            // The new value is whole in the file from here on.
            if (shorter && ::fsync(m_fd.get()) != 0)
                return failedInFolder(errno);
            return {true, {}};
        }
        if (overwritten)
            putBack(m_fd.get(), *overwritten, written, opened.st_size);
        return failedInFolder(errno);
    }

    QByteArray filePath() const { return m_folderPath + '/' + m_name; }

    WriteResult failed(const QString &reason) const { return {false, reason}; }

    WriteResult failedInFolder(int error) const
    {
        if (folderIsGone(m_folder))
            return failed(folderRemoved(shownNativePath(m_folderPath)));
        return failed(errorInFolder(error, shownNativePath(m_folderPath)));
    }

    int m_folder;
    QByteArray m_folderPath;
    QByteArray m_name;
    FileDescriptor m_fd;
    QByteArray m_temporary; // the name the new file has while it has one
};

} // namespace

WriteResult replaceFileContent(const QString &path, const QByteArray &content)
{
    const SaveTarget target = followToSaveTarget(QFile::encodeName(path));
    if (!target.refusal.isEmpty())
        return {false, target.refusal};
    const QByteArray folderPath = folderOf(target.path);
    const FileDescriptor folder(::open(folderPath.constData(), folderAsPlace | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen())
        return {false, errorInFolder(errno, shownNativePath(folderPath))};
    if (folderIsGone(folder.get()))
        return {false, folderRemoved(shownNativePath(folderPath))};
    return SaveInFolder(folder.get(), folderPath, nameOf(target.path)).run(content);
}

} // namespace files
