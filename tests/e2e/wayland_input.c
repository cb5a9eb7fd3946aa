/* A pointer and a keyboard for a Wayland compositor that has none (a
 * headless wlroots compositor such as sway): one virtual pointer and one
 * virtual keyboard, driven by commands read from standard input, one a line:
 *   move X Y          put the pointer at X, Y of the whole layout
 *   press BUTTON      BUTTON 1 = left, 2 = middle, 3 = right
 *   release BUTTON
 *   key NAME          press and release a key: an X keysym name of the US
 *                     layout, after modifiers as in "ctrl+a" (ctrl, shift,
 *                     alt)
 * Both devices live as long as the program, with one keymap from start to
 * end: the seat never loses its keyboard or changes its keymap between
 * commands, which would send windows a keyboard leave and enter, or a new
 * keymap that XWayland takes only a moment after the keys that follow it.
 * After each command the compositor has handled, the program prints "ok";
 * a command it cannot carry out gets "error: ..." and the program goes on.
 * It needs the layout's size as its two arguments, since absolute motion is
 * given as a fraction of it. */

#define _GNU_SOURCE
#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

/* xkb numbers keys as the kernel does, plus 8. */
#define XKB_EVDEV_OFFSET 8

struct globals {
    struct wl_seat *seat;
    struct zwlr_virtual_pointer_manager_v1 *pointerManager;
    struct zwp_virtual_keyboard_manager_v1 *keyboardManager;
};

struct devices {
    struct zwlr_virtual_pointer_v1 *pointer;
    struct zwp_virtual_keyboard_v1 *keyboard;
    struct xkb_keymap *keymap;
    struct xkb_state *state;
    uint32_t width, height;
};

static void announced(void *data, struct wl_registry *registry, uint32_t name, const char *interface,
                      uint32_t version)
{
    struct globals *globals = data;
    (void)version;
    if (strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat)
        globals->seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        globals->pointerManager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    else if (strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        globals->keyboardManager = wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1);
}

static void withdrawn(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registryListener = {announced, withdrawn};

static uint32_t nowMilliseconds(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint32_t)(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

static uint32_t buttonCode(int button)
{
    switch (button) {
    case 1:
        return BTN_LEFT;
    case 2:
        return BTN_MIDDLE;
    case 3:
        return BTN_RIGHT;
    default:
        return 0;
    }
}

/* The US layout's keymap, handed to the compositor once. Returns 0 when it
 * cannot be made. */
static int setUpKeyboard(struct devices *devices)
{
    struct xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    struct xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
    devices->keymap = context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : NULL;
    if (!devices->keymap)
        return 0;
    devices->state = xkb_state_new(devices->keymap);
    char *text = xkb_keymap_get_as_string(devices->keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    const size_t size = strlen(text) + 1;
    int fd = memfd_create("keymap", MFD_CLOEXEC);
    int written = fd >= 0 && write(fd, text, size) == (ssize_t)size;
    free(text);
    if (written)
        zwp_virtual_keyboard_v1_keymap(devices->keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, (uint32_t)size);
    if (fd >= 0)
        close(fd);
    return written;
}

/* The key that gives the keysym without modifiers, or 0. */
static xkb_keycode_t keyFor(struct xkb_keymap *keymap, xkb_keysym_t keysym)
{
    for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap); key <= xkb_keymap_max_keycode(keymap); ++key) {
        const xkb_keysym_t *syms;
        int count = xkb_keymap_key_get_syms_by_level(keymap, key, 0, 0, &syms);
        for (int i = 0; i < count; ++i)
            if (syms[i] == keysym)
                return key;
    }
    return 0;
}

static void sendKey(struct devices *devices, xkb_keycode_t key, int down)
{
    xkb_state_update_key(devices->state, key, down ? XKB_KEY_DOWN : XKB_KEY_UP);
    zwp_virtual_keyboard_v1_key(devices->keyboard, nowMilliseconds(), key - XKB_EVDEV_OFFSET,
                                down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    zwp_virtual_keyboard_v1_modifiers(devices->keyboard,
                                      xkb_state_serialize_mods(devices->state, XKB_STATE_MODS_DEPRESSED),
                                      xkb_state_serialize_mods(devices->state, XKB_STATE_MODS_LATCHED),
                                      xkb_state_serialize_mods(devices->state, XKB_STATE_MODS_LOCKED),
                                      xkb_state_serialize_layout(devices->state, XKB_STATE_LAYOUT_EFFECTIVE));
}

/* Presses the modifiers named before the key, the key, and lets them go in
 * the reverse order. */
static const char *typeKey(struct devices *devices, char *name)
{
    static const char *const modifierNames[][2] = {{"ctrl", "Control_L"}, {"shift", "Shift_L"}, {"alt", "Alt_L"}};
    xkb_keycode_t keys[8];
    int count = 0;
    for (char *part = strtok(name, "+"); part; part = strtok(NULL, "+")) {
        const char *keysymName = part;
        for (size_t i = 0; i < sizeof modifierNames / sizeof modifierNames[0]; ++i)
            if (strcmp(part, modifierNames[i][0]) == 0)
                keysymName = modifierNames[i][1];
        xkb_keysym_t keysym = xkb_keysym_from_name(keysymName, XKB_KEYSYM_NO_FLAGS);
        xkb_keycode_t key = keysym == XKB_KEY_NoSymbol ? 0 : keyFor(devices->keymap, keysym);
        if (!key)
            return "no key of the US layout gives that keysym";
        if (count == (int)(sizeof keys / sizeof keys[0]))
            return "too many keys at once";
        keys[count++] = key;
    }
    if (count == 0)
        return "no key named";
    for (int i = 0; i < count; ++i)
        sendKey(devices, keys[i], 1);
    for (int i = count - 1; i >= 0; --i)
        sendKey(devices, keys[i], 0);
    return NULL;
}

/* Sends one command's events; returns an error text or NULL. */
static const char *perform(struct devices *devices, char *line)
{
    unsigned x, y;
    int button;
    char name[128];
    line[strcspn(line, "\n")] = '\0';
    if (sscanf(line, "move %u %u", &x, &y) == 2) {
        if (x >= devices->width || y >= devices->height)
            return "the point lies outside the layout";
        zwlr_virtual_pointer_v1_motion_absolute(devices->pointer, nowMilliseconds(), x, y, devices->width,
                                                devices->height);
    } else if (sscanf(line, "press %d", &button) == 1 && buttonCode(button)) {
        zwlr_virtual_pointer_v1_button(devices->pointer, nowMilliseconds(), buttonCode(button),
                                       WL_POINTER_BUTTON_STATE_PRESSED);
    } else if (sscanf(line, "release %d", &button) == 1 && buttonCode(button)) {
        zwlr_virtual_pointer_v1_button(devices->pointer, nowMilliseconds(), buttonCode(button),
                                       WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (sscanf(line, "key %127s", name) == 1) {
        return typeKey(devices, name);
    } else {
        return "unknown command";
    }
    zwlr_virtual_pointer_v1_frame(devices->pointer);
    return NULL;
}

int main(int argc, char **argv)
{
    if (argc != 3 || atoi(argv[1]) <= 0 || atoi(argv[2]) <= 0) {
        fprintf(stderr, "usage: %s WIDTH HEIGHT (the layout's size), commands on standard input\n", argv[0]);
        return 2;
    }
    struct devices devices = {NULL, NULL, NULL, NULL, (uint32_t)atoi(argv[1]), (uint32_t)atoi(argv[2])};
    struct wl_display *display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "cannot reach the Wayland compositor (WAYLAND_DISPLAY)\n");
        return 1;
    }
    struct globals globals = {NULL, NULL, NULL};
    struct wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.seat || !globals.pointerManager || !globals.keyboardManager) {
        fprintf(stderr, "the compositor offers no seat, virtual pointers or virtual keyboards\n");
        return 1;
    }
    devices.pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.pointerManager, globals.seat);
    devices.keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(globals.keyboardManager,
                                                                               globals.seat);
    if (!setUpKeyboard(&devices)) {
        fprintf(stderr, "cannot make the keymap of the US layout\n");
        return 1;
    }
    if (wl_display_roundtrip(display) < 0) {
        fprintf(stderr, "the compositor refused the virtual devices\n");
        return 1;
    }
    printf("ok\n");
    fflush(stdout);

    char line[256];
    while (fgets(line, sizeof line, stdin)) {
        const char *error = perform(&devices, line);
        if (wl_display_roundtrip(display) < 0) {
            fprintf(stderr, "lost the compositor\n");
            return 1;
        }
        if (error)
            printf("error: %s\n", error);
        else
            printf("ok\n");
        fflush(stdout);
    }
    return 0;
}
