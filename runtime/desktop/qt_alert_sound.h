#pragma once

#include "runtime/alert_sound.h"

#include <QObject>
#include <memory>

namespace runtime {

// Plays the alert through the desktop's sound server. The player comes from
// a module beside the program, loaded on first use, so the program starts
// without the sound libraries. Without the module there the alert is silent,
// as without a sound server.
class QtAlertSound final : public AlertSound {
public:
    explicit QtAlertSound(QString programDirectory);
    ~QtAlertSound() override;
    void play(const QString &path) override;
    void prepare() override;

private:
    QString m_programDirectory;
    std::unique_ptr<QObject> m_player;
};

} // namespace runtime
