// The alert's player, built as a module of its own: the program loads it when
// a countdown first starts, so it starts without Qt Multimedia and the sound
// server's libraries, which a run that never counts does not need.
#include <QSoundEffect>

extern "C" Q_DECL_EXPORT QObject *zadaridCreateAlertPlayer()
{
    return new QSoundEffect;
}
