#pragma once

#include "files/program_files.h"
#include "services/message_boxes.h"

#include <QString>

#include <functional>

namespace window {

inline const QString saveFailedMessage = QStringLiteral("Nie można zapisać pliku licz.txt");

// The program's end, on every path that leads there, and the saves of the
// target on the way. The window's close, "Koniec", the session's end and
// termination signals all end here; whichever comes first does the work.
class ProgramEnd {
public:
    // What the program's end asks of the window.
    struct Window {
        std::function<QString()> targetText;
        // Before the save: no tick may come while a failed save is told.
        std::function<void()> stopCounting;
        // After the save: no icon is left behind in the tray.
        std::function<void()> removeIcon;
    };

    ProgramEnd(const files::ProgramFiles &programFiles, services::MessageBoxes &messageBoxes, Window window);

    // The user ended it: a failed save is told in a message box.
    void endByUser();
    // A termination signal or the session's end: nobody may be there to read
    // a message, so a failed save is told on standard error. Asked while the
    // program is already ending (its failed-save message up), it ends at once.
    void endUnattended();
    // Saves the target now and goes on counting: the session's checkpoint.
    void saveForCheckpoint();
    // Saves the target, unless the program's end has already done so, when
    // the process is ending with no way back to the window (the display
    // gone): nothing on screen is touched.
    void saveAtAbruptEnd();

    bool ending() const { return m_ending; }

private:
    enum class Witness { User, Nobody };
    void end(Witness witness);
    void saveTargetMinutes(Witness witness);

    const files::ProgramFiles &m_programFiles;
    services::MessageBoxes &m_messageBoxes;
    Window m_window;
    bool m_ending = false;
};

} // namespace window
