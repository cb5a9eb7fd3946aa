#pragma once

#include "countdown/countdown_clock.h"
#include "files/background_reads.h"
#include "files/program_files.h"
#include "links/address_opener.h"
#include "services/alert_sound.h"
#include "services/message_boxes.h"

#include <QString>

#include <functional>

namespace countdown {

inline const QString alertSoundFile = QStringLiteral("wycie.wav");

// The target as the question shows it: as typed, or, for a pasted text, on
// one line (every line break or other control character shown as a blank)
// and, when longer than anyone types, its first and last characters around
// "…", so that the question fits the screen and comes at once.
QString targetForQuestion(const QString &typed);

// The question asked when the target is reached, with the target text as
// targetForQuestion() gives it.
QString alertPrompt(const QString &targetText);

// Runs when the count reaches the target: out of the tray, count stopped,
// sound, window back, and the question whether to open the service's page.
// The page's address is read once the user says yes, off the window's thread.
class ExpiryAlert {
public:
    // What the alert asks of the window it brings back.
    struct Window {
        std::function<void()> removeFromTray;
        std::function<void()> showWindow;
        // Returns once the question can be asked without coming under the
        // shown window: at once where the window manager keeps it above the
        // window, elsewhere once the window is in front or after a short
        // while if the window manager does not bring it there; false if the
        // program is ending meanwhile.
        std::function<bool()> waitInFront;
        std::function<QString()> targetText;
    };

    ExpiryAlert(CountdownClock &clock, Window window, services::AlertSound &sound,
                services::MessageBoxes &messageBoxes, const files::ProgramFiles &programFiles,
                files::BackgroundReads &reads, links::AddressOpener &opener);

    void run();

private:
    CountdownClock &m_clock;
    Window m_window;
    services::AlertSound &m_sound;
    services::MessageBoxes &m_messageBoxes;
    const files::ProgramFiles &m_programFiles;
    files::BackgroundReads &m_reads;
    links::AddressOpener &m_opener;
};

} // namespace countdown
