"""The desktops whose shells draw the program's tray icon and menu, one
module each: what it installs (PACKAGES), how its session starts, how its
icon is found and its gestures. tray_cycle.py lists what each provides."""
