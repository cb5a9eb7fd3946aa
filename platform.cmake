# The platform pieces: what only X11, D-Bus, POSIX, Linux, a freedesktop
# opener or PulseAudio offers. Each sits in a folder named for what it needs
# (desktop/x11/, desktop/dbus/, desktop/posix/, desktop/xdg/, desktop/pulse/,
# files/posix/, files/linux/) beside its plain fallback of the same name in
# plain/, which any platform with Qt builds. This file alone chooses between
# them. ZADARID_PLAIN_PLATFORM takes every fallback, so that they are built
# and tested on this platform too (scripts/test-release.sh builds both).
option(ZADARID_PLAIN_PLATFORM "Build every platform piece's plain fallback instead" OFF)

set(ZADARID_X11 OFF)
set(ZADARID_ICE OFF)
set(ZADARID_DBUS OFF)
set(ZADARID_POSIX OFF)
set(ZADARID_LINUX OFF)
set(ZADARID_XDG OFF)
set(ZADARID_PULSE OFF)
if(NOT ZADARID_PLAIN_PLATFORM)
  find_library(XCB_LIBRARY xcb)
  find_library(ICE_LIBRARY ICE)
  find_path(ICE_INCLUDE_DIR X11/ICE/ICElib.h)
  find_package(Qt6 QUIET COMPONENTS DBus)
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(PULSE_SIMPLE IMPORTED_TARGET libpulse-simple)
    pkg_check_modules(SNDFILE IMPORTED_TARGET GLOBAL sndfile)
  endif()
  if(UNIX AND NOT APPLE AND XCB_LIBRARY)
    set(ZADARID_X11 ON)
  endif()
  # The X session's library (ICE, under Qt's session management), which
  # ends the process when the session manager goes away unless told not to.
  if(UNIX AND NOT APPLE AND ICE_LIBRARY AND ICE_INCLUDE_DIR)
    set(ZADARID_ICE ON)
  endif()
  if(UNIX AND NOT APPLE AND Qt6DBus_FOUND)
    set(ZADARID_DBUS ON)
  endif()
  if(UNIX)
    set(ZADARID_POSIX ON)
  endif()
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(ZADARID_LINUX ON)
  endif()
  # xdg-open is started and waited for directly, so its own answer counts;
  # elsewhere the system's opener goes through Qt.
  if(UNIX AND NOT APPLE)
    set(ZADARID_XDG ON)
  endif()
  if(PULSE_SIMPLE_FOUND AND SNDFILE_FOUND)
    set(ZADARID_PULSE ON)
  endif()
endif()

if(ZADARID_X11)
  target_sources(zadarid_desktop PRIVATE desktop/x11/task_list.cpp desktop/x11/display_check.cpp
    desktop/x11/window_frame.cpp desktop/x11/start_state.cpp desktop/x11/window_stacking.cpp
    desktop/x11/tray_embedding.cpp desktop/x11/virtual_desktop.cpp desktop/x11/xcb_properties.cpp)
  target_link_libraries(zadarid_desktop PRIVATE ${XCB_LIBRARY})
else()
  target_sources(zadarid_desktop PRIVATE desktop/plain/task_list.cpp desktop/plain/display_check.cpp
    desktop/plain/window_frame.cpp desktop/plain/start_state.cpp desktop/plain/window_stacking.cpp
    desktop/plain/tray_embedding.cpp desktop/plain/virtual_desktop.cpp)
endif()

if(ZADARID_ICE)
  target_sources(zadarid_desktop PRIVATE desktop/x11/session_loss.cpp)
  target_include_directories(zadarid_desktop PRIVATE ${ICE_INCLUDE_DIR})
  target_link_libraries(zadarid_desktop PRIVATE ${ICE_LIBRARY})
else()
  target_sources(zadarid_desktop PRIVATE desktop/plain/session_loss.cpp)
endif()

if(ZADARID_DBUS)
  target_sources(zadarid_desktop PRIVATE desktop/dbus/status_notifier_host.cpp)
  target_link_libraries(zadarid_desktop PRIVATE Qt6::DBus)
else()
  target_sources(zadarid_desktop PRIVATE desktop/plain/status_notifier_host.cpp)
endif()

if(ZADARID_POSIX)
  target_sources(zadarid_desktop PRIVATE desktop/posix/termination.cpp desktop/posix/standard_streams.cpp
    desktop/posix/module_function.cpp)
  target_link_libraries(zadarid_desktop PRIVATE ${CMAKE_DL_LIBS})
  # Opening without waiting, saving only regular files with their owner and
  # syncing to the disk.
  target_sources(zadarid_files PRIVATE files/posix/file_access.cpp files/posix/file_save.cpp
    files/posix/save_reasons.cpp)
else()
  target_sources(zadarid_desktop PRIVATE desktop/plain/termination.cpp desktop/plain/standard_streams.cpp
    desktop/plain/module_function.cpp)
  target_sources(zadarid_files PRIVATE files/plain/file_access.cpp files/plain/file_save.cpp)
endif()

# Finding the program's folder by its bytes, through /proc.
if(ZADARID_LINUX)
  target_sources(zadarid_files PRIVATE files/linux/program_directory.cpp)
else()
  target_sources(zadarid_files PRIVATE files/plain/program_directory.cpp)
endif()

if(ZADARID_XDG)
  find_package(Threads REQUIRED)
  target_sources(zadarid_desktop PRIVATE desktop/xdg/desktop_shell.cpp)
  target_link_libraries(zadarid_desktop PRIVATE Threads::Threads)
else()
  target_sources(zadarid_desktop PRIVATE desktop/plain/desktop_shell.cpp)
endif()

# The sound player lives in a module loaded when a countdown first starts,
# only from beside the program: it is built there. Where the sound server's
# library and the decoder are there it decodes the file itself and talks to
# PulseAudio (or PipeWire's server for it); elsewhere it plays through Qt
# Multimedia.
if(ZADARID_PULSE)
  add_library(zadarid_sound_file STATIC desktop/pulse/sound_file.cpp)
  target_link_libraries(zadarid_sound_file PUBLIC PkgConfig::SNDFILE)
  target_include_directories(zadarid_sound_file PUBLIC ${PROJECT_SOURCE_DIR})
  set_target_properties(zadarid_sound_file PROPERTIES AUTOMOC OFF POSITION_INDEPENDENT_CODE ON)
  add_library(zadarid_alert_sound MODULE desktop/pulse/alert_sound_module.cpp)
  target_link_libraries(zadarid_alert_sound PRIVATE zadarid_sound_file PkgConfig::PULSE_SIMPLE)
  set_target_properties(zadarid_alert_sound PROPERTIES AUTOMOC OFF)
else()
  find_package(Qt6 REQUIRED COMPONENTS Multimedia)
  add_library(zadarid_alert_sound MODULE desktop/plain/alert_sound_module.cpp)
  target_link_libraries(zadarid_alert_sound PRIVATE Qt6::Multimedia)
endif()
set_target_properties(zadarid_alert_sound PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/app)
target_compile_definitions(zadarid_desktop PRIVATE
  ALERT_SOUND_MODULE_FILE="$<TARGET_FILE_NAME:zadarid_alert_sound>")
