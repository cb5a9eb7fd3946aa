#include "process/session_loss.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>

#include <X11/ICE/ICElib.h>
#include <sys/socket.h>

namespace process {
namespace {

// The session manager's socket once its connection broke, or -1.
int brokenSocket = -1;

// Qt watches the connection's socket with a notifier of its own, which
// the program cannot reach but through its events: at its end of file the
// socket would stay readable, and Qt would ask the broken connection for
// messages again and again. The notifier's next activation turns it off.
class BrokenSocketSilencer final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::SockAct || brokenSocket < 0)
            return false;
        auto *notifier = qobject_cast<QSocketNotifier *>(watched);
        if (!notifier || notifier->socket() != brokenSocket)
            return false;
        notifier->setEnabled(false);
        return true;
    }
};

// ICE's own handler ends the process. Returning leaves the connection marked
// broken, so the library writes nothing more to it; Qt frees it at the end.
// The socket itself is shut down now, not left half open until then.
void onConnectionBroken(IceConn connection)
{
    brokenSocket = IceConnectionNumber(connection);
    ::shutdown(brokenSocket, SHUT_RDWR);
}

} // namespace

void outliveSessionManager()
{
    QCoreApplication *application = QCoreApplication::instance();
    application->installEventFilter(new BrokenSocketSilencer(application));
    IceSetIOErrorHandler(onConnectionBroken);
}

} // namespace process
