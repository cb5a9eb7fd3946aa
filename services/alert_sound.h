#pragma once

#include <QString>

namespace services {

// Plays a sound file without waiting for it. A missing or unplayable file,
// or no sound server, gives silence and no message.
class AlertSound {
public:
    virtual ~AlertSound() = default;
    virtual void play(const QString &path) = 0;
    // Makes the player ahead of the first play, so that play starts at once.
    virtual void prepare() {}
};

} // namespace services
