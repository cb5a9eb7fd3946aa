#include "desktop/desktop_shell.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char **environ;

namespace desktop {
namespace {

// The user's environment as it was, without what the program set for itself.
std::vector<char *> userEnvironment(const QByteArrayList &ownVariables)
{
    std::vector<char *> kept;
    for (char **entry = environ; *entry; ++entry) {
        const char *equals = std::strchr(*entry, '=');
        const QByteArray name(*entry, equals ? equals - *entry : qsizetype(std::strlen(*entry)));
        if (!ownVariables.contains(name))
            kept.push_back(*entry);
    }
    kept.push_back(nullptr);
    return kept;
}

// Starts xdg-open with the address as its only argument, or gives -1. It
// starts with the signal handling of a fresh program and in a process group
// of its own, so a Ctrl+C or hang-up meant for the program does not end the
// browser it runs.
pid_t startOpener(QByteArray address, const QByteArrayList &ownVariables)
{
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signalSet;
    sigemptyset(&signalSet);
    posix_spawnattr_setsigmask(&attributes, &signalSet);
    sigfillset(&signalSet);
    posix_spawnattr_setsigdefault(&attributes, &signalSet);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    char program[] = "xdg-open";
    char *arguments[] = {program, address.data(), nullptr};
    auto environment = userEnvironment(ownVariables);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, program, nullptr, &attributes, arguments, environment.data());
    posix_spawnattr_destroy(&attributes);
    return error == 0 ? pid : -1;
}

// The read end of the socket through which an opener's exit status arrives.
class OpenerAnswer final : public QSocketNotifier {
public:
    OpenerAnswer(int socket, QObject *parent)
        : QSocketNotifier(socket, QSocketNotifier::Read, parent)
    {
    }

    ~OpenerAnswer() override
    {
        setEnabled(false);
        ::close(socket());
    }

    // A status that never came (the opener was not ours to wait for) is no
    // failure: only the opener's own answer counts.
    bool failed()
    {
        setEnabled(false);
        int status = 0;
        const auto received = ::recv(socket(), &status, sizeof status, 0);
        return received == sizeof status && !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
};

// Waits on a thread of its own for the opener whose pid arrives through
// `end`, and sends its exit status back the same way, so the event loop never
// blocks on it. The thread touches nothing but its end of the socket, so it
// may still be waiting when the program ends; the opener and what it started
// are left running then. Gives false when no thread can be made (the user's
// process limit reached): the opener must not start then, as nobody would
// learn its answer or reap it.
bool startOpenerWaiter(int end)
{
    try {
        std::thread([end] {
            pid_t pid = -1;
            int status = 0;
            if (::recv(end, &pid, sizeof pid, MSG_WAITALL) == sizeof pid && pid > 0) {
                pid_t waited;
                do
                    waited = ::waitpid(pid, &status, 0);
                while (waited < 0 && errno == EINTR);
                if (waited == pid)
                    ::send(end, &status, sizeof status, MSG_NOSIGNAL);
            }
            ::close(end);
        }).detach();
        return true;
    } catch (const std::system_error &) {
        return false;
    }
}

// Starts the opener with its waiter, and has onFailure called once it gives
// up; gives false when it could not start, the waiter's socket and thread
// being made first, so that a lack of either leaves no opener unwatched.
bool startWatchedOpener(const QByteArray &address, const QByteArrayList &ownVariables, QObject *context,
                        std::function<void()> &onFailure)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    if (!startOpenerWaiter(ends[1])) {
        ::close(ends[0]);
        ::close(ends[1]);
        return false;
    }
    const pid_t pid = startOpener(address, ownVariables);
    ::send(ends[0], &pid, sizeof pid, MSG_NOSIGNAL);
    if (pid < 0) {
        ::close(ends[0]);
        return false;
    }
    auto *answer = new OpenerAnswer(ends[0], context);
    QObject::connect(answer, &QSocketNotifier::activated, answer, [answer, onFailure = std::move(onFailure)] {
        const bool failed = answer->failed();
        answer->deleteLater();
        if (failed)
            onFailure();
    });
    return true;
}

} // namespace

DesktopShell::DesktopShell(QByteArrayList ownVariables)
    : m_ownVariables(std::move(ownVariables))
{
}

void DesktopShell::open(const QByteArray &bytes, std::function<void()> onFailure)
{
    // The bytes go to xdg-open as they are, whatever their encoding.
    // xdg-open reads an argument that starts with "-" as an option (and
    // "--help" even as a success), and no web address or absolute path
    // starts with one. A zero byte would cut the argument short.
    const bool passable = !bytes.startsWith('-') && !bytes.contains('\0');
    if (!passable || !startWatchedOpener(bytes, m_ownVariables, &m_pending, onFailure))
        QTimer::singleShot(0, &m_pending, std::move(onFailure));
}

} // namespace desktop
