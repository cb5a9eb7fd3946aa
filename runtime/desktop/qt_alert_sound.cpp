#include "runtime/desktop/qt_alert_sound.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QUrl>
#include <QVariant>

namespace runtime {
namespace {

// Beside the program first; then where the build made it, for a program file
// copied out of the build tree on its own.
std::unique_ptr<QObject> createPlayer()
{
    using Create = QObject *(*)();
    for (const QString &directory : {QCoreApplication::applicationDirPath(),
                                     QStringLiteral(ZADARID_SOUND_MODULE_BUILD_DIR)}) {
        QLibrary module(directory + QStringLiteral("/zadarid_alert_sound"));
        if (const auto create = reinterpret_cast<Create>(module.resolve("zadaridCreateAlertPlayer")))
            return std::unique_ptr<QObject>(create());
    }
    return nullptr;
}

} // namespace

QtAlertSound::QtAlertSound() = default;
QtAlertSound::~QtAlertSound() = default;

void QtAlertSound::prepare()
{
    if (!m_player)
        m_player = createPlayer();
}

void QtAlertSound::play(const QString &path)
{
    prepare();
    if (!m_player)
        return;
    const QUrl source = QUrl::fromLocalFile(path);
    // An edited or replaced file is read again, as it would be on every alert.
    if (m_player->property("source").toUrl() == source)
        m_player->setProperty("source", QUrl());
    m_player->setProperty("source", source);
    QMetaObject::invokeMethod(m_player.get(), "play");
}

} // namespace runtime
