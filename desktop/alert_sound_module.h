#pragma once

#include "services/alert_sound.h"

#include <QByteArray>
#include <QString>

namespace desktop {

// Plays the alert through the desktop's sound server. The player comes from
// a module beside the program, loaded on first use, so the program starts
// without the sound libraries. Without the module there the alert is silent,
// as without a sound server.
class AlertSoundModule final : public services::AlertSound {
public:
    // The sound server shows the player under `applicationName`.
    AlertSoundModule(QString programDirectory, QString applicationName);
    void play(const QString &path) override;
    void prepare() override;

private:
    using PlayFunction = void (*)(const char *path, const char *applicationName);

    QString m_programDirectory;
    QByteArray m_applicationName;
    PlayFunction m_play = nullptr;
};

} // namespace desktop
