#include "desktop/alert_sound_module.h"
#include "desktop/desktop_shell.h"
#include "desktop/qt_message_boxes.h"
#include "desktop/qt_tray_icon.h"
#include "files/program_directory.h"
#include "process/display_check.h"
#include "process/display_platform.h"
#include "process/save_at_exit.h"
#include "process/session.h"
#include "process/standard_streams.h"
#include "process/termination.h"
#include "services/message_boxes.h"
#include "window/activation_redraw.h"
#include "window/app_icon.h"
#include "window/reminder_window.h"
#include "window_manager/system_window_manager.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The platform is asked for as Qt's own argument rather than through the
// environment, which the browser that the program opens would inherit.
// The list ends with a null pointer, as argv does.
std::vector<char *> withPlatformChoice(int argc, char *argv[], QByteArray &option, QByteArray &platform)
{
    std::vector<char *> arguments(argv, argv + argc);
    if (!platform.isEmpty())
        arguments.insert(arguments.begin() + std::min<std::size_t>(1, arguments.size()),
                         {option.data(), platform.data()});
    arguments.push_back(nullptr);
    return arguments;
}

} // namespace

int main(int argc, char *argv[])
{
    process::secureStandardStreams();
    process::keepRunningPastFileSizeLimit();
    // The window repaints a few dozen pixels once a second. A shared-memory
    // image costs a round trip to the X server (a second wake-up) on every
    // repaint; sending the pixels over the connection costs none.
    // The browser the program opens must not inherit this tuning.
    QByteArrayList ownVariables;
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
        ownVariables.append("QT_XCB_NO_MITSHM");
    }
    // Qt speaks to screen readers itself. Its GTK platform theme (GNOME,
    // Xfce) starts GTK, which would add a second, empty entry for the program
    // unless told not to; the programs the program opens are not told so.
    if (!qEnvironmentVariableIsSet("NO_AT_BRIDGE")) {
        qputenv("NO_AT_BRIDGE", "1");
        ownVariables.append("NO_AT_BRIDGE");
    }
    if (!process::displayReachable()) {
        std::fputs("Nie można wyświetlić okna programu: brak połączenia z ekranem "
                   "(sprawdź zmienne DISPLAY i WAYLAND_DISPLAY).\n",
                   stderr);
        return 1;
    }
    QByteArray platformOption("-platform");
    QByteArray platform = process::preferredPlatform(process::currentSessionEnvironment());
    std::vector<char *> arguments = withPlatformChoice(argc, argv, platformOption, platform);
    int argumentCount = static_cast<int>(arguments.size()) - 1;
    QApplication app(argumentCount, arguments.data());
    // The name desktops show for the program: its tray item's title, and on
    // X11 the class half of WM_CLASS, which a desktop with no entry for the
    // program shows as its name. The instance half stays the program file's
    // name, "vizozedidorizar", as the package's desktop entry expects
    // (StartupWMClass); that entry's name is also the Wayland app id.
    QApplication::setApplicationName(services::applicationTitle);
    QApplication::setApplicationDisplayName(services::applicationTitle);
    QGuiApplication::setDesktopFileName(QStringLiteral("vizozedidorizar"));
    QApplication::setApplicationVersion(QStringLiteral(PROGRAM_VERSION));
    QApplication::setWindowIcon(window::applicationIcon());
    // The program ends only through its window's close or "Koniec": a message
    // box closed while the window is in the tray must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    window::redrawOnActivation(app);

    // All the program's own texts are Polish; Qt's built-in ones (the text
    // box's context menu, standard buttons) follow, whatever the locale.
    QTranslator qtPolish;
    if (qtPolish.load(QLocale(QLocale::Polish), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtPolish);

    desktop::DesktopShell shell(ownVariables);
    desktop::QtMessageBoxes messageBoxes;
    const QString programDirectory = files::programDirectory();
    desktop::AlertSoundModule sound(programDirectory, services::applicationTitle);
    desktop::QtTrayIcon trayIcon(window::applicationIcon(), services::applicationTitle);
    window_manager::SystemWindowManager windowManager;
    window::ReminderWindow form({
        .shell = shell,
        .messageBoxes = messageBoxes,
        .sound = sound,
        .trayIcon = trayIcon,
        .windowManager = windowManager,
        .programDirectory = programDirectory,
    });
    messageBoxes.setOwner(&form);

    // The session's end and termination requests end the program like the
    // window's close, so the target is saved and no tray icon is left behind;
    // nobody waits on a message then. A checkpoint only saves.
    process::routeSessionRequests([&form] { form.saveForCheckpoint(); }, [&form] { form.endUnattended(); });
    process::routeTerminationRequests([&form] { form.endUnattended(); });

    // Where a library ends the process itself, the display or the session
    // manager gone, the typed target is saved all the same.
    process::SaveAtExit saveAtExit([&form] { form.saveAtAbruptEnd(); });

    form.showCentred();
    return QApplication::exec();
}
