// The alert's player where the sound server's library or the decoder is
// missing, built as a module of its own: the program loads it when a
// countdown first starts, so it starts without Qt Multimedia, which a run
// that never counts does not need.
#include <QFileInfo>
#include <QSoundEffect>
#include <QString>
#include <QUrl>

namespace {

// Qt's player reads the whole file into memory: anything far larger than an
// alert's few seconds is no alert sound for it.
constexpr qint64 largestSoundFile = 8 * 1024 * 1024;

} // namespace

extern "C" Q_DECL_EXPORT void zadaridPlayAlertSound(const char *path, const char *)
{
    const QString file = QString::fromLocal8Bit(path);
    if (QFileInfo(file).size() > largestSoundFile)
        return;
    // Made on the window's thread at the first alert; it lives as long as
    // the program.
    static auto *const player = new QSoundEffect;
    // An edited or replaced file is read again, as it would be on every alert.
    player->setSource(QUrl());
    player->setSource(QUrl::fromLocalFile(file));
    player->play();
}
