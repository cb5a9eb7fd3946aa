# What this platform offers: X11, the X session's library (ICE), D-Bus,
# POSIX, Linux, a freedesktop opener, PulseAudio. Only the detection is here:
# each folder's CMakeLists.txt takes by these flags its pieces from the
# platform's subfolder (x11/, dbus/, posix/, linux/, xdg/, pulse/) or their
# plain fallback of the same file name in plain/, which any platform with Qt
# builds. ZADARID_PLAIN_PLATFORM takes every fallback, so that they are built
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
