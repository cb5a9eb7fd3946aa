#pragma once

#include <QString>
#include <functional>

namespace countdown {

inline const QString stoppedText = QStringLiteral("Zatrzymane");

// The count and what the window shows of it. The elapsed minutes are kept as
// the text shown, "Zatrzymane" included: the target is compared with that
// text as the user sees it.
struct CountdownValues {
    // Seconds into the current minute.
    int tickCount = 0;
    QString elapsedMinutes = stoppedText;
    QString secondsDisplay = QStringLiteral(":00");
    bool running = false;
};

// Counts seconds and whole minutes from a restart, one tick a second, and
// calls out when the elapsed minutes equal the target. The target is read
// afresh on every tick, so typing into it takes effect at the next tick.
class CountdownClock {
public:
    // What the clock asks of the window that shows it.
    struct Window {
        std::function<QString()> readTarget;
        // After every change of the values, so the window shows them before
        // anything waits for the user.
        std::function<void()> changed;
        std::function<void()> expired;
        // The count has stopped: no tick is wanted until the next restart.
        std::function<void()> stopTicking;
    };

    explicit CountdownClock(Window window);

    const CountdownValues &values() const { return m_values; }
    bool isRunning() const { return m_values.running; }

    void restart();
    void tick();
    // Back to the stopped state, ticks stopped; the seconds display keeps
    // its last text.
    void stop();

private:
    void advanceTickCount();
    void completeMinuteIfDue();
    bool targetReached() const;

    CountdownValues m_values;
    Window m_window;
};

} // namespace countdown
