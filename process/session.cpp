#include "process/session.h"
#include "process/session_loss.h"

#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>

#include <utility>

namespace process {
namespace {

// The session manager's "die" reaches the program as a quit request from the
// platform, which would otherwise close the window as if the user had.
class SessionEndFilter final : public QObject {
public:
    SessionEndFilter(std::function<void()> end, QObject *parent)
        : QObject(parent)
        , m_end(std::move(end))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Quit && event->spontaneous())
            m_end();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_end;
};

} // namespace

void routeSessionRequests(std::function<void()> save, std::function<void()> end)
{
    QGuiApplication *application = qGuiApp;
    // Qt asks a checkpoint only for the state, a logout for the data too:
    // either way the target goes to the disk, which costs one small file.
    const auto checkpoint = [save = std::move(save)](QSessionManager &manager) {
        manager.setRestartHint(QSessionManager::RestartNever);
        save();
    };
    QObject::connect(application, &QGuiApplication::commitDataRequest, application, checkpoint);
    QObject::connect(application, &QGuiApplication::saveStateRequest, application, checkpoint);
    application->installEventFilter(new SessionEndFilter(std::move(end), application));
    outliveSessionManager();
}

} // namespace process
