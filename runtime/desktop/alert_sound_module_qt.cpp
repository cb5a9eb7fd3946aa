// The alert's player where the PulseAudio library is missing, built as a
// module of its own: the program loads it when a countdown first starts, so
// it starts without Qt Multimedia, which a run that never counts does not
// need.
#include <QSoundEffect>
#include <QString>
#include <QUrl>

extern "C" Q_DECL_EXPORT void zadaridPlayAlertSound(const char *path, const char *)
{
    // Made on the window's thread at the first alert; it lives as long as
    // the program.
    static auto *const player = new QSoundEffect;
    // An edited or replaced file is read again, as it would be on every alert.
    player->setSource(QUrl());
    player->setSource(QUrl::fromLocalFile(QString::fromLocal8Bit(path)));
    player->play();
}
