"""The desktops whose shells draw the program's tray icon and menu, one
module each: how its session starts, how its icon is found and its
gestures; tray_cycle, the steps their suites share. What each must provide
is declared in desktop.base (BaseDesktop, TrayShell); `scripts/install-deps.sh
--tests` installs what each needs."""
