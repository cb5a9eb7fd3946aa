#include "runtime/desktop/qt_alert_sound.h"

#include "runtime/program_directory.h"

#include <QFileInfo>
#include <QLibrary>
#include <QUrl>
#include <QVariant>
#include <utility>

namespace runtime {
namespace {

// Only from beside the program: a module found anywhere else (the build
// folder, the current folder) could be anyone's code.
std::unique_ptr<QObject> createPlayer(const QString &programDirectory)
{
    const QString modulePath = pathInDirectory(programDirectory, QStringLiteral("zadarid_alert_sound"));
    if (modulePath.isEmpty())
        return nullptr;
    using Create = QObject *(*)();
    QLibrary module(modulePath);
    if (const auto create = reinterpret_cast<Create>(module.resolve("zadaridCreateAlertPlayer")))
        return std::unique_ptr<QObject>(create());
    return nullptr;
}

// The alert's sound lasts seconds, some hundred kilobytes; the player reads
// a whole file into memory, so far more would only fill it.
constexpr qint64 largestSoundFile = 8 * 1024 * 1024;

// The player's loader opens the file on a thread the program cannot end: a
// named pipe would keep it (and the process) waiting for good.
bool playableFile(const QString &path)
{
    const QFileInfo file(path);
    return file.isFile() && file.size() <= largestSoundFile;
}

} // namespace

QtAlertSound::QtAlertSound(QString programDirectory)
    : m_programDirectory(std::move(programDirectory))
{
}

QtAlertSound::~QtAlertSound() = default;

void QtAlertSound::prepare()
{
    if (!m_player)
        m_player = createPlayer(m_programDirectory);
}

void QtAlertSound::play(const QString &path)
{
    prepare();
    if (!m_player || !playableFile(path))
        return;
    const QUrl source = QUrl::fromLocalFile(path);
    // An edited or replaced file is read again, as it would be on every alert.
    if (m_player->property("source").toUrl() == source)
        m_player->setProperty("source", QUrl());
    m_player->setProperty("source", source);
    QMetaObject::invokeMethod(m_player.get(), "play");
}

} // namespace runtime
