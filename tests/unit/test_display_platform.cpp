// Which display the program asks Qt for in each kind of session.

#include "process/display_platform.h"

#include <gtest/gtest.h>

namespace {

// Checks, one row per kind of session, which platform list preferredPlatform() returns for a given
// set of environment values.
struct PlatformCase {
    const char *session;
    // In order: the user's own platform choice, the Wayland socket, the session type and the X
    // display.
    process::SessionEnvironment environment;
    const char *expected;
};

TEST(PreferredPlatform, PrefersXWaylandInAWaylandSessionUnlessTheUserChose)
{
    // An empty answer leaves the choice to Qt. Either Wayland sign is enough, but an X display
    // must be there too.
    const PlatformCase cases[] = {
        {"Wayland with XWayland", {"", "wayland-0", "wayland", ":0"}, "xcb;wayland"},
        {"Wayland socket only, XWayland", {"", "wayland-0", "", ":1"}, "xcb;wayland"},
        {"Wayland session type only, XWayland", {"", "", "wayland", ":0"}, "xcb;wayland"},
        {"Wayland without XWayland", {"", "wayland-0", "wayland", ""}, ""},
        {"Wayland, the user chose wayland", {"wayland", "wayland-0", "wayland", ":0"}, ""},
        {"Wayland, the user chose xcb", {"xcb", "wayland-0", "wayland", ":0"}, ""},
        {"X11 session", {"", "", "x11", ":0"}, ""},
        {"no display at all", {"", "", "", ""}, ""},
    };
    for (const PlatformCase &platformCase : cases)
        EXPECT_EQ(process::preferredPlatform(platformCase.environment), QByteArray(platformCase.expected))
            << platformCase.session;
}

} // namespace
