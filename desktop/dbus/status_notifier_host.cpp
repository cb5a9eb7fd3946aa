#include "desktop/status_notifier_host.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>

#include <algorithm>

namespace desktop {
namespace {

const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");

// A bus or watcher that does not answer within a second is taken for none.
QDBusMessage ask(const QDBusMessage &query)
{
    return QDBusConnection::sessionBus().call(query, QDBus::Block, 1000);
}

QDBusMessage propertyQuery(const QString &name)
{
    QDBusMessage query = QDBusMessage::createMethodCall(watcher, QStringLiteral("/StatusNotifierWatcher"),
                                                        QStringLiteral("org.freedesktop.DBus.Properties"),
                                                        QStringLiteral("Get"));
    query << watcher << name;
    return query;
}

QVariant propertyIn(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

QVariant watcherProperty(const QString &name)
{
    return propertyIn(ask(propertyQuery(name)));
}

const QString hostRegistered = QStringLiteral("IsStatusNotifierHostRegistered");

WatcherAnswer watcherAnswerIn(const QDBusMessage &reply)
{
    if (reply.type() == QDBusMessage::ReplyMessage)
        return propertyIn(reply).toBool() ? WatcherAnswer::Host : WatcherAnswer::NoHost;
    switch (QDBusError(reply).type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::Disconnected:
        return WatcherAnswer::NoWatcher;
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
        return WatcherAnswer::Silent;
    default:
        // An error of its own is an answer all the same.
        return WatcherAnswer::NoHost;
    }
}

bool ownedByThisProcess(const QString &busName)
{
    QDBusMessage query = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                        QStringLiteral("/org/freedesktop/DBus"),
                                                        QStringLiteral("org.freedesktop.DBus"),
                                                        QStringLiteral("GetConnectionUnixProcessID"));
    query << busName;
    const QDBusMessage reply = ask(query);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().constFirst().toLongLong() == QCoreApplication::applicationPid();
}

} // namespace

void askStatusNotifierWatcher(QObject *context, std::function<void(WatcherAnswer)> answer)
{
    const QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(propertyQuery(hostRegistered), 1000);
    auto *waiting = new QDBusPendingCallWatcher(call, context);
    QObject::connect(waiting, &QDBusPendingCallWatcher::finished, context,
                     [answer = std::move(answer)](QDBusPendingCallWatcher *finished) {
                         finished->deleteLater();
                         answer(watcherAnswerIn(finished->reply()));
                     });
}

bool statusNotifierItemOfThisProcess()
{
    // The item registers with the watcher as the tray icon shows, on a
    // connection of its own, so the watcher may hear of it a moment after
    // this question; a watcher that is not there answers at once.
    const QDeadlineTimer deadline(250);
    while (true) {
        const QVariant items = watcherProperty(QStringLiteral("RegisteredStatusNotifierItems"));
        if (!items.isValid())
            return false;
        // Each item as a bus name, unique or well-known, and an object path.
        const QStringList entries = items.toStringList();
        if (std::any_of(entries.cbegin(), entries.cend(), [](const QString &entry) {
                return ownedByThisProcess(entry.section(QLatin1Char('/'), 0, 0));
            }))
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
}

} // namespace desktop
