"""sway 1.7 with waybar, headless: a Wayland compositor that starts XWayland,
and a bar whose tray is a StatusNotifierItem host.

waybar draws the program's icon in its bar; a click on it brings the window
back, and a right click opens the program's menu, which waybar draws from
what the program exports. The menu's entries are read through AT-SPI, as a
screen reader learns them, and found in the menu's picture; the menu takes
no keyboard, so they are clicked. The program runs either as sway starts it (the session offers
XWayland, so the program chooses it) or on Wayland itself.

sway refuses to run as root, so when the tests run as root the whole
session (bus, compositor, bar, program and every probe) runs as an
unprivileged user who owns the desktop's temporary folder. A headless sway
has no input devices: the pointer and the keyboard are the test's own
virtual ones (wayland_input, built with the tests). Windows are found in
sway's tree, which lists native and XWayland windows alike, by the id sway
gives them; pictures come from grim.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import time

from desktop import (CLICK_MARGIN, CONTROLS, COUNT_DISPLAY, DOUBLE_CLICK_INTERVAL, KEY_DELAY_MS, REACTION_TIME,
                     RESPONSE_TIMEOUT, SCREEN_HEIGHT, SCREEN_WIDTH, STARTUP_TIMEOUT, TITLE, BaseDesktop, Timeout,
                     TrayShell, output_dir, required_path, settled, wait_until)
from desktop.accessibility import MENU_WATCHER

# The input client is built against libwayland and xkbcommon, found through
# pkg-config, from protocol files kept beside the tests.

# Debian's "nobody".
SESSION_USER = 65534
OUTPUT = "HEADLESS-1"
BAR_HEIGHT = 30
# The program's window has a fixed size; its message boxes have others.
WINDOW_SIZE = (271, 262)
BUTTONS = {"left": 1, "middle": 2, "right": 3}

# sway gives the session bus its displays, as a session's configuration
# does, so that what the bus starts can reach them, and then tells the test
# the session's DISPLAY and its own socket by writing them to a file.
SESSION_COMMAND = ("dbus-update-activation-environment DISPLAY WAYLAND_DISPLAY SWAYSOCK"
                   ' && printf "%s\\n" "$DISPLAY" "$SWAYSOCK" > {session_file}.part'
                   " && mv {session_file}.part {session_file}")
SWAY_CONFIG = """\
output {output} resolution {width}x{height} position 0 0
xwayland enable
exec sh -c '{session_command}'
bar {{
  swaybar_command waybar
}}
"""

# The bar holds the tray alone, so whatever changes on it is the icon.
WAYBAR_CONFIG = {
    "layer": "top",
    "position": "top",
    "height": BAR_HEIGHT,
    "modules-right": ["tray"],
    "tray": {"icon-size": 22, "spacing": 4},
}


class Picture:
    """Pixels of a part of the screen, three bytes each, from a binary PPM."""

    def __init__(self, left, top, ppm):
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
        self.left, self.top = left, top
        self.width, self.height = int(match.group(1)), int(match.group(2))
        self.pixels = ppm[match.end():]

    def pixel(self, x, y):
        offset = (y * self.width + x) * 3
        return self.pixels[offset:offset + 3]

    def changed_box(self, other):
        """The screen box (left, top, right, bottom) in which this picture
        differs from other, a picture of the same part, or None."""
        columns, rows = set(), set()
        for offset in range(0, len(self.pixels), 3):
            if self.pixels[offset:offset + 3] != other.pixels[offset:offset + 3]:
                pixel = offset // 3
                columns.add(pixel % self.width)
                rows.add(pixel // self.width)
        if not columns:
            return None
        return (self.left + min(columns), self.top + min(rows),
                self.left + max(columns), self.top + max(rows))


def _rows(menu):
    """(top, bottom) of each band of rows that shows something on the
    menu's background, from the menu's picture, its rounded border left
    out."""
    inset = 8
    columns = range(inset, menu.width - inset)
    counts = {}
    for y in range(menu.height):
        for x in columns:
            counts[menu.pixel(x, y)] = counts.get(menu.pixel(x, y), 0) + 1
    background = max(counts, key=counts.get)
    rows, top = [], None
    for y in range(inset // 2, menu.height - inset // 2):
        inked = any(menu.pixel(x, y) != background for x in columns)
        if inked and top is None:
            top = y
        elif not inked and top is not None:
            rows.append((top, y - 1))
            top = None
    return rows


class Sway(BaseDesktop, TrayShell):
    """A sway session with waybar. native: the program on Wayland itself;
    otherwise as sway starts it, which makes it choose XWayland."""

    needs = ("sway", "waybar")

    def __init__(self, name, native=False):
        self.as_user = os.geteuid() == 0
        super().__init__(name, run_as=SESSION_USER if self.as_user else None)
        self.native = native
        self.devices = None
        self.menu = None
        self.window_area = None
        self._last_press = {}
        # The session's own: the program starts without a platform chosen
        # for it, as in a real session.
        del self.env["QT_QPA_PLATFORM"]
        self.env.update({"WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman",
                         "XDG_SESSION_TYPE": "wayland"})
        shutil.copy2(required_path("ZADARID_WAYLAND_INPUT"), self.bin)
        # The session's user may not read the source tree (a clone in root's
        # home). The menu watcher tells of the menus that come into sight,
        # with their entries' names, as a screen reader learns them.
        shutil.copy2(MENU_WATCHER, self.bin)
        self._hand_over()

    def _hand_over(self):
        """Gives the session's user what this desktop has made so far."""
        if self.as_user:
            for folder, _, files in os.walk(self.root):
                for path in [folder] + [os.path.join(folder, name) for name in files]:
                    os.chown(path, SESSION_USER, SESSION_USER)

    # ----- starting the session -----------------------------------------------

    def start(self):
        self.servers.start_session_bus()
        self.start_accessibility_bus()
        self.servers.start_process("a11y-menus",
                                   [sys.executable, os.path.join(self.bin, os.path.basename(MENU_WATCHER))])
        wait_until(lambda: "ready" in self.log_text("a11y-menus"), STARTUP_TIMEOUT, "the menu watcher to listen")
        self._start_sway()
        self._start_input()
        wait_until(self.status_notifier_host_registered, STARTUP_TIMEOUT, "waybar's tray to register as a host")
        self.park_pointer()
        self.empty_bar = wait_until(self._bar_drawn, STARTUP_TIMEOUT, "waybar to draw its bar")
        self.empty_desktop = self.picture(SCREEN_WIDTH // 2, SCREEN_HEIGHT // 2, 1, 1).pixel(0, 0)
        return self

    @staticmethod
    def _write(path, text):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)

    def _start_sway(self):
        session_file = os.path.join(self.root, "sway-session")
        config = os.path.join(self.root, "sway.conf")
        self._write(config, SWAY_CONFIG.format(output=OUTPUT, width=SCREEN_WIDTH, height=SCREEN_HEIGHT,
                                               session_command=SESSION_COMMAND.format(session_file=session_file)))
        self._write(os.path.join(self.env["XDG_CONFIG_HOME"], "waybar", "config"), json.dumps(WAYBAR_CONFIG))
        self._hand_over()
        self.servers.start_process("sway", ["sway", "--config", config])
        wait_until(lambda: os.path.exists(session_file), STARTUP_TIMEOUT, "sway to run its startup command")
        with open(session_file, encoding="utf-8") as values:
            self.servers.display, swaysock = values.read().split()
        self.env.update({"WAYLAND_DISPLAY": wait_until(self._wayland_socket, STARTUP_TIMEOUT, "sway's Wayland socket"),
                         "DISPLAY": self.display, "SWAYSOCK": swaysock})

    def _wayland_socket(self):
        names = [name for name in os.listdir(self.runtime_dir) if re.fullmatch(r"wayland-\d+", name)]
        return names[0] if names else None

    def _start_input(self):
        log = open(os.path.join(self.logs, "input.log"), "ab")
        self.devices = subprocess.Popen([os.path.join(self.bin, "wayland_input"), str(SCREEN_WIDTH),
                                         str(SCREEN_HEIGHT)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=log, env=self.env, cwd=self.root, start_new_session=True,
                                        **self.servers.credentials)
        log.close()
        self.processes.append(("input", self.devices))
        self._input_answer()

    def start_program(self, **options):
        env = {"QT_QPA_PLATFORM": "wayland"} if self.native else {}
        env.update(options.pop("env", None) or {})
        return super().start_program(env=env, **options)

    # ----- windows, by sway's id ------------------------------------------------

    def views(self):
        """The program's windows that sway shows, as its tree describes them."""
        pid = self.program.pid if self.program else None
        found = []

        def walk(node):
            if node.get("pid") == pid and node.get("visible"):
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(json.loads(self.run("swaymsg", "--raw", "-t", "get_tree")))
        return found

    def view(self, window):
        return next((view for view in self.views() if view["id"] == window), None)

    @staticmethod
    def _size(view):
        return view["window_rect"]["width"], view["window_rect"]["height"]

    @staticmethod
    def _area(view):
        """The window's own area on the screen: (x, y, width, height). sway
        1.7 counts the title bar into a native window's box but not into an
        XWayland window's; the box ends with the bottom border in both, and
        the borders are alike on every side."""
        rect, inner = view["rect"], view["window_rect"]
        return (rect["x"] + inner["x"], rect["y"] + rect["height"] - inner["x"] - inner["height"],
                inner["width"], inner["height"])

    def main_window(self):
        """The program's window (not its message boxes) once sway shows it
        on the screen, or None."""
        for view in self.views():
            if view["name"] == TITLE and self._size(view) == WINDOW_SIZE and self.painted(self._area(view)):
                self.window_area = self._area(view)
                return view["id"]
        return None

    def dialog(self):
        """A message box of the program once sway shows it, or None."""
        for view in self.views():
            if self._size(view) != WINDOW_SIZE and self.painted(self._area(view)):
                return view["id"]
        return None

    def painted(self, area):
        """Whether the area shows a window. sway lists a window as soon as
        it maps, but puts it on the screen, and sends it input there, only
        once the window has drawn itself at its size; most of the area then
        differs from the empty desktop (the pointer, which the pictures
        show, covers a little of it)."""
        picture = self.picture(*area)
        pixels = range(0, len(picture.pixels), 3 * 5)
        return sum(picture.pixels[i:i + 3] != self.empty_desktop for i in pixels) > len(pixels) // 2

    def frame_geometry(self, window):
        """Where the window stands: its own area, (x, y, width, height)."""
        return self._area(self.view(window))

    def wait_painted(self, window, timeout=RESPONSE_TIMEOUT):
        wait_until(lambda: self.view(window) and self.painted(self._area(self.view(window))), timeout,
                   "the window to be on the screen")

    def wait_main_window(self, timeout=STARTUP_TIMEOUT):
        """The program's window once it is on the screen and has the
        keyboard: sway gives it to a window that comes, and keys sent
        before that go astray."""
        window = wait_until(self.main_window, timeout, "the program's window to show")
        self.wait_in_front(window)
        return window

    def wait_in_front(self, window, timeout=RESPONSE_TIMEOUT):
        try:
            wait_until(lambda: (self.view(window) or {}).get("focused"), timeout, "")
        except Timeout:
            # sway stacks windows in the order they come onto the screen and
            # marks one that asks for the keyboard later as urgent instead.
            windows = [f"{view['id']} {self._size(view)} focused={view['focused']} urgent={view['urgent']}"
                       for view in self.views()]
            raise Timeout(f"window {window} did not get the keyboard within {timeout} s; "
                          f"the program's windows: {windows}") from None

    def activate(self, window):
        """sway gives the keyboard to a window as it comes and takes no
        request for it: waits until the window has it."""
        self.wait_in_front(window)

    def wait_count_running(self, window, timeout=RESPONSE_TIMEOUT):
        """Waits until the count display has shown three different pictures:
        only a running count changes it from second to second."""
        x, y, _, _ = self.frame_geometry(window)
        left, top, width, height = COUNT_DISPLAY
        frames = set()

        def three_frames():
            frames.add(self.picture(x + left, y + top, width, height).pixels)
            return len(frames) >= 3
        wait_until(three_frames, timeout, "the seconds display to move on")

    # ----- input ---------------------------------------------------------------

    def _input(self, command):
        self.devices.stdin.write(f"{command}\n".encode())
        self.devices.stdin.flush()
        self._input_answer()

    def _input_answer(self):
        line = self.devices.stdout.readline().decode().strip()
        if line != "ok":
            raise RuntimeError(f"the virtual input devices answered {line!r}: {self.log_text('input')}")

    def move_pointer(self, x, y):
        self._input(f"move {x} {y}")

    def park_pointer(self):
        """Keeps the pointer, which the pictures show, off the bar, the
        window and the menus."""
        self.move_pointer(2, SCREEN_HEIGHT - 2)

    def click_at(self, x, y, button=1):
        """Clicks the screen point no sooner than a person clicks the same
        button again (see desktop.input.Input._send_clicks)."""
        earliest = self._last_press.get(button, -DOUBLE_CLICK_INTERVAL) + DOUBLE_CLICK_INTERVAL + CLICK_MARGIN
        pause = earliest - time.monotonic()
        if pause > 0:
            time.sleep(pause)
        self._click(x, y, button)

    def _click(self, x, y, button):
        # Moved to the point from beside it, also when it is there already:
        # sway tells a window that came up under a pointer at rest that the
        # pointer is in it only once the pointer moves, and a click before
        # that goes to nobody.
        self.move_pointer(x + (1 if x == 0 else -1), y)
        self.move_pointer(x, y)
        self._input(f"press {button}")
        self._input(f"release {button}")
        self._last_press[button] = time.monotonic()

    def _control(self, window, name):
        x, y, _, _ = self.frame_geometry(window)
        left, top, width, height = CONTROLS[name]
        return x + left + width // 2, y + top + height // 2

    def click_control(self, window, name, button=1):
        self.click_at(*self._control(window, name), button)

    def restart_and_hide(self, window):
        """Clicks "Rozpocznij odliczanie od nowa" and then "Ukryj" in one go,
        well within the first second of the count. The two buttons lie
        further apart than Qt's double-click distance."""
        self.click_control(window, "restartButton")
        self._click(*self._control(window, "hideButton"), 1)

    def key(self, *keys):
        """Presses and releases each key in turn: an X keysym name, with
        modifiers before it as in "ctrl+a"."""
        for key in keys:
            self._input(f"key {key}")
            time.sleep(KEY_DELAY_MS / 1000)

    def type_text(self, text):
        self.key(*text)

    def set_target(self, window, text):
        """Types text into the minutes box, replacing what it held."""
        self.click_control(window, "targetMinutesBox")
        self.key("ctrl+a", "BackSpace")
        self.type_text(text)

    # ----- pictures ----------------------------------------------------------------

    def picture(self, left, top, width, height):
        ppm = subprocess.run(["grim", "-g", f"{left},{top} {width}x{height}", "-t", "ppm", "-"],
                             env=self.env, capture_output=True, check=True, timeout=STARTUP_TIMEOUT, cwd=self.root,
                             **self.servers.credentials).stdout
        return Picture(left, top, ppm)

    def screenshot(self, name, window=None):
        """The whole screen."""
        path = os.path.join(output_dir(), name)
        taken = os.path.join(self.root, "screenshot.png")
        self.run("grim", taken)
        shutil.copy(taken, path)
        print(f"screenshot: {path}", file=sys.stderr)
        return path

    def _bar_picture(self):
        return self.picture(0, 0, SCREEN_WIDTH, BAR_HEIGHT)

    def _bar_drawn(self):
        """The bar's picture once waybar has drawn it over the background."""
        bar = self._bar_picture()
        return bar if bar.pixel(0, 0) != self.picture(0, BAR_HEIGHT, 1, 1).pixel(0, 0) else None

    # ----- the tray -----------------------------------------------------------------

    def _icon_box(self):
        return self._bar_picture().changed_box(self.empty_bar)

    def wait_icon_shown(self):
        """The icon's centre on the screen once waybar has drawn it and the
        window has left the screen, no sooner than a person who saw it come
        would click it."""
        self.park_pointer()
        if self.window_area:
            wait_until(lambda: not self.painted(self.window_area), RESPONSE_TIMEOUT, "the window to leave the screen")
        left, top, right, bottom = wait_until(settled(self._icon_box), RESPONSE_TIMEOUT, "waybar to draw the icon")
        time.sleep(REACTION_TIME)
        return (left + right) // 2, (top + bottom) // 2

    def wait_icon_gone(self):
        self.park_pointer()
        wait_until(lambda: self._icon_box() is None, RESPONSE_TIMEOUT, "the icon to leave the bar")

    def back_to_window(self):
        """waybar's primary gesture: a click on the icon."""
        self.click_at(*self.wait_icon_shown(), BUTTONS["left"])

    def _menus(self):
        """The menus shown so far, each a list of its entries."""
        return [json.loads(line) for line in self.log_text("a11y-menus").splitlines() if line.startswith("[")]

    def open_menu(self):
        """A right click on the icon; returns once waybar has drawn the
        menu. Its entries are read as a screen reader learns them; where
        each one is, from the menu's picture, since waybar's menus tell
        their place on a Wayland screen to nobody."""
        x, y = self.wait_icon_shown()
        icon_left = self._icon_box()[0]
        # The menu may cover the bar; left of the icon, where the pointer is
        # not, nothing else changes.
        self.move_pointer(x, y)
        before = self.picture(0, 0, icon_left, SCREEN_HEIGHT)
        shown_before = len(self._menus())
        self.click_at(x, y, BUTTONS["right"])
        wait_until(lambda: len(self._menus()) > shown_before, RESPONSE_TIMEOUT, "waybar to show the program's menu")
        entries = self._menus()[-1]
        left, top, right, bottom = wait_until(
            settled(lambda: self.picture(0, 0, icon_left, SCREEN_HEIGHT).changed_box(before)), RESPONSE_TIMEOUT,
            "waybar to draw the program's menu")
        rows = _rows(self.picture(left, top, right - left + 1, bottom - top + 1))
        drawn = ["separator" if row_bottom - row_top <= 2 else "entry" for row_top, row_bottom in rows]
        told = ["separator" if entry["role"] == "separator" else "entry" for entry in entries]
        if drawn != told:
            raise AssertionError(f"waybar drew the menu's rows as {drawn}; its entries are {entries}")
        self.menu = [(entry, (left + right) // 2, top + (row_top + row_bottom) // 2)
                     for entry, (row_top, row_bottom) in zip(entries, rows)]

    def menu_entries(self):
        return [entry["name"] for entry, _, _ in self.menu if entry["role"] != "separator"]

    def choose(self, entry_text):
        """Clicks the entry: waybar's menus take no keyboard."""
        [point] = [(x, y) for entry, x, y in self.menu if entry["name"] == entry_text]
        self.click_at(*point, BUTTONS["left"])
        self.menu = None

    # ----- when a test fails ------------------------------------------------------

    def record_scene(self):
        """Keeps the screen and sway's tree as they were when a test failed."""
        if not self.display:
            return
        kept = os.path.join(output_dir(), "logs", self.name)
        try:
            self.run("grim", os.path.join(self.logs, "screen.png"), check=False)
            with open(os.path.join(self.logs, "tree.json"), "w", encoding="utf-8") as out:
                out.write(self.run("swaymsg", "--raw", "-t", "get_tree", check=False))
        except (OSError, subprocess.SubprocessError) as error:
            print(f"could not record the screen: {error}", file=sys.stderr)
            return
        print(f"{self.name}: the screen when it failed is {kept}/screen.png; sway's tree is in {kept}/tree.json",
              file=sys.stderr)
