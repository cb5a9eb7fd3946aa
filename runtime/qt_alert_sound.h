#pragma once

#include "runtime/alert_sound.h"

#include <memory>

class QSoundEffect;

namespace runtime {

// Plays the alert through the desktop's sound server. The player is made on
// first use: most runs never reach an alert.
class QtAlertSound final : public AlertSound {
public:
    QtAlertSound();
    ~QtAlertSound() override;
    void play(const QString &path) override;

private:
    std::unique_ptr<QSoundEffect> m_effect;
};

} // namespace runtime
