#include "desktop/alert_sound_module.h"

#include "files/program_directory.h"
#include "process/module_function.h"

#include <QFile>
#include <utility>

namespace desktop {
namespace {

// Only from beside the program: a module found anywhere else (the build
// folder, the current folder) could be anyone's code.
QFunctionPointer loadPlayer(const QString &programDirectory)
{
    const QString modulePath = files::pathInDirectory(programDirectory, QStringLiteral(ALERT_SOUND_MODULE_FILE));
    if (modulePath.isEmpty())
        return nullptr;
    return process::moduleFunction(modulePath, "zadaridPlayAlertSound");
}

} // namespace

AlertSoundModule::AlertSoundModule(QString programDirectory, QString applicationName)
    : m_programDirectory(std::move(programDirectory))
    , m_applicationName(applicationName.toUtf8())
{
}

void AlertSoundModule::prepare()
{
    if (!m_play)
        m_play = reinterpret_cast<PlayFunction>(loadPlayer(m_programDirectory));
}

void AlertSoundModule::play(const QString &path)
{
    prepare();
    // The file is looked at on the player's own thread, never here: on a
    // share that stops answering even its type would hold up the window.
    if (!m_play)
        return;
    m_play(QFile::encodeName(path).constData(), m_applicationName.constData());
}

} // namespace desktop
