/*
 * Ends the program once, whichever path asks first: m_ending lets that caller through and turns
 * later ones away, except that an unattended request during the ending quits at once. A full end
 * stops the count, saves the target, takes the icon away and then leaves the event loop. A
 * checkpoint saves without touching the flag.
 */
#include "window/program_end.h"

#include <QCoreApplication>

#include <cstdio>
#include <utility>

namespace window {

ProgramEnd::ProgramEnd(const files::ProgramFiles &programFiles, services::MessageBoxes &messageBoxes,
                       Window window)
    : m_programFiles(programFiles)
    , m_messageBoxes(messageBoxes)
    , m_window(std::move(window))
{
}

void ProgramEnd::endByUser()
{
    end(Witness::User);
}

void ProgramEnd::endUnattended()
{
    if (m_ending) {
        // Leaves the failed-save message's loop and the program's with it.
        QCoreApplication::exit(0);
        return;
    }
    end(Witness::Nobody);
}

void ProgramEnd::saveForCheckpoint()
{
    saveTargetMinutes(Witness::Nobody);
}

void ProgramEnd::saveAtAbruptEnd()
{
    if (m_ending)
        return;
    m_ending = true;
    saveTargetMinutes(Witness::Nobody);
}

void ProgramEnd::end(Witness witness)
{
    if (m_ending)
        return;
    // Set before the save, whose message box can let a second request in while it is open.
    m_ending = true;
    m_window.stopCounting();
    saveTargetMinutes(witness);
    m_window.removeIcon();
    QCoreApplication::exit(0);
}

void ProgramEnd::saveTargetMinutes(Witness witness)
{
    const files::WriteResult result = m_programFiles.saveTargetMinutes(m_window.targetText());
    if (result.ok)
        return;
    const QString message = saveFailedMessage + QStringLiteral(": ") + result.error;
    if (witness == Witness::User)
        m_messageBoxes.tell(message);
    else
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

} // namespace window
