/*
 * Counts seconds and minutes on each call of tick() and tells the window through its callbacks; it
 * has no timer of its own. A tick advances the seconds, carries a full minute, reports the change
 * and then checks the target. The minutes live as text, parsed back for each sum and comparison.
 */
#include "countdown/countdown_clock.h"

#include "numbers/number_text.h"

#include <utility>

namespace countdown {

using numbers::lenientParse;
using numbers::numberToText;
using numbers::strictParse;

CountdownClock::CountdownClock(Window window)
    : m_window(std::move(window))
{
}

void CountdownClock::restart()
{
    m_values.elapsedMinutes = numberToText(0);
    m_values.tickCount = 0;
    m_values.running = true;
    m_window.changed();
}

void CountdownClock::stop()
{
    m_values.running = false;
    m_window.stopTicking();
    m_values.tickCount = 0;
    m_values.elapsedMinutes = stoppedText;
    m_window.changed();
}

void CountdownClock::tick()
{
    advanceTickCount();
    completeMinuteIfDue();
    m_window.changed();
    if (targetReached())
        m_window.expired();
}

void CountdownClock::advanceTickCount()
{
    ++m_values.tickCount;
    QString twoDigits = numberToText(m_values.tickCount);
    if (twoDigits.size() == 1)
        twoDigits.prepend(u'0');
    m_values.secondsDisplay = u':' + twoDigits;
}

void CountdownClock::completeMinuteIfDue()
{
    // The display is left at ":60" on the tick that completes a minute.
    if (m_values.tickCount < 60)
        return;
    // The tick after ":60" thus shows ":01", with no ":00" between.
    m_values.tickCount = 0;
    m_values.elapsedMinutes = numberToText(lenientParse(m_values.elapsedMinutes) + 1);
}

bool CountdownClock::targetReached() const
{
    const double target = lenientParse(m_window.readTarget());
    const auto elapsed = strictParse(m_values.elapsedMinutes);
    // Equality, not "at least": with 5 minutes elapsed, a target of 3 does not expire.
    return elapsed && *elapsed == target;
}

} // namespace countdown
