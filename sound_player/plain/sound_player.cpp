// The alert's player where the sound server's library or the decoder is
// missing, built as a module of its own: the program loads it when a
// countdown first starts, so it starts without Qt Multimedia, which a run
// that never counts does not need.
#include <QFileInfo>
#include <QMetaObject>
#include <QSoundEffect>
#include <QString>
#include <QUrl>

#include <system_error>
#include <thread>

namespace {

// Qt's player reads the whole file into memory: anything far larger than an
// alert's few seconds is no alert sound for it.
constexpr qint64 largestSoundFile = 8 * 1024 * 1024;

// A named pipe or a device would keep a reader waiting for good: only a
// plain file of an alert's size goes to the player.
bool playable(const QString &file)
{
    const QFileInfo info(file);
    return info.isFile() && info.size() <= largestSoundFile;
}

void playNow(QSoundEffect *player, const QString &file)
{
    // An edited or replaced file is read again, as it would be on every alert.
    player->setSource(QUrl());
    player->setSource(QUrl::fromLocalFile(file));
    player->play();
}

} // namespace

extern "C" Q_DECL_EXPORT void zadaridPlayAlertSound(const char *path, const char *)
{
    const QString file = QString::fromLocal8Bit(path);
    // Made on the window's thread at the first alert; it lives as long as
    // the program, so a look at the file that answers late still finds it.
    static auto *const player = new QSoundEffect;
    // The file is looked at on a thread of its own: on a share that stops
    // answering, the look waits there and the window goes on.
    try {
        std::thread([file] {
            if (playable(file)) {
                const auto play = [file] { playNow(player, file); };
                QMetaObject::invokeMethod(player, play, Qt::QueuedConnection);
            }
        }).detach();
    } catch (const std::system_error &) {
        // No thread to be had (a process or memory limit): a silent alert,
        // as without a sound server.
    }
}
