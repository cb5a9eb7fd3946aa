/*
 * Reads one property of the StatusNotifierWatcher over the session bus, blocking the caller
 * meanwhile; an error, a timeout or an empty reply counts as no host.
 */
#include "runtime/desktop/status_notifier_host.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace runtime {

bool statusNotifierHostRegistered()
{
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    QDBusMessage query = QDBusMessage::createMethodCall(
        watcher, QStringLiteral("/StatusNotifierWatcher"), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    query << watcher << QStringLiteral("IsStatusNotifierHostRegistered");
    // A watcher that does not answer within a second is taken for none.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(query, QDBus::Block, 1000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // Get returns the property wrapped in a D-Bus variant, so it is unwrapped once before the bool
    // is read.
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

} // namespace runtime
