"""One module per desktop the end-to-end tests run the program on: what it installs, how it starts, how its tray icon is found and its gestures."""
