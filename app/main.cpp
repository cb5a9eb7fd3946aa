#include "runtime/desktop/desktop_shell.h"
#include "runtime/display_platform.h"
#include "runtime/message_boxes.h"
#include "runtime/program_directory.h"
#include "runtime/desktop/qt_alert_sound.h"
#include "runtime/desktop/qt_message_boxes.h"
#include "runtime/desktop/qt_tray_icon.h"
#include "runtime/desktop/termination.h"
#include "window/app_icon.h"
#include "window/reminder_window.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>
#include <vector>

int main(int argc, char *argv[])
{
    // The window repaints a few dozen pixels once a second. A shared-memory
    // image costs a round trip to the X server (a second wake-up) on every
    // repaint; sending the pixels over the connection costs none.
    // The browser the program opens must not inherit this tuning.
    QByteArrayList ownVariables;
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
        ownVariables.append("QT_XCB_NO_MITSHM");
    }
    // Asked for as an argument rather than through the environment, which
    // the browser that the program opens would inherit.
    QByteArray platformOption("-platform");
    QByteArray platform = runtime::preferredPlatform(runtime::currentSessionEnvironment());
    std::vector<char *> arguments(argv, argv + argc);
    if (!platform.isEmpty())
        arguments.insert(arguments.begin() + std::min<std::size_t>(1, arguments.size()),
                         {platformOption.data(), platform.data()});
    int argumentCount = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    QApplication app(argumentCount, arguments.data());
    QApplication::setApplicationName(QStringLiteral("VizozedIdOrizar"));
    QApplication::setApplicationDisplayName(runtime::applicationTitle);
    QApplication::setApplicationVersion(QStringLiteral(PROGRAM_VERSION));
    QApplication::setWindowIcon(window::applicationIcon());
    // The program ends only through its window's close or "Koniec": a message
    // box closed while the window is in the tray must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    // All the program's own texts are Polish; Qt's built-in ones (the text
    // box's context menu, standard buttons) follow, whatever the locale.
    QTranslator qtPolish;
    if (qtPolish.load(QLocale(QLocale::Polish), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtPolish);

    runtime::DesktopShell shell(ownVariables);
    runtime::QtMessageBoxes messageBoxes;
    runtime::QtAlertSound sound;
    runtime::QtTrayIcon trayIcon(window::applicationIcon(), runtime::applicationTitle);
    window::ReminderWindow form({shell, messageBoxes, sound, trayIcon, runtime::programDirectory()});
    messageBoxes.setOwner(&form);

    // The session's end and termination requests close the window like the
    // user does, so the target is saved and no tray icon is left behind.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &form, [&form] { form.close(); });
    runtime::routeTerminationRequests([&form] { form.close(); });

    form.showCentred();
    return QApplication::exec();
}
