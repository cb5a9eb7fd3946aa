"""A throw-away desktop for end-to-end tests of the program.

Each Desktop gets its own temporary folder (HOME, XDG_RUNTIME_DIR, the
PulseAudio cookie), its own session bus, an Xvfb on a display nobody else
uses, openbox, and on request a tray host (trayer) and a sound server with a
null sink: PulseAudio, or PipeWire with its PulseAudio server. The program
runs from a temporary program directory with a recording stand-in for
xdg-open first on PATH. Everything started here runs in
its own process group and is killed when the desktop stops, whatever happened
in the test. When a test fails, the screen and the program's windows at that
moment are kept with the desktop's logs, and the test's output says where.
Input comes as a person's: never two clicks of one button within the
double-click interval unless a double click is meant.

Configuration comes from the environment:
  ZADARID_PROGRAM       the built program (required)
  ZADARID_ALERT_SOUND   the built wycie.wav (required)
  ZADARID_E2E_OUTPUT    where screenshots and logs go (default: build/e2e-output)
  ZADARID_E2E_KEEP      set to keep the temporary folders for inspection
"""

import array
import ctypes
import ctypes.util
import math
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from panels import PANEL_CLASSES, PANEL_ENVIRONMENTS, PANEL_SETTINGS, STATUS_NOTIFIER_WATCHER

TITLE = "Zadarid do Trelk'a"
SCREEN_WIDTH, SCREEN_HEIGHT = 1024, 768

# Controls as laid out in the window's client area, in logical pixels:
# (left, top, width, height).
CONTROLS = {
    "Command1": (8, 56, 257, 25),
    "Command2": (8, 88, 257, 25),
    "Command3": (8, 200, 121, 25),
    "Command4": (144, 200, 121, 25),
    "Command5": (8, 232, 257, 25),
    "Text1": (8 + 56, 128 + 16, 25, 19),
}
# What the output of a failed test tells of each of the program's windows,
# read from xwininfo and xprop.
WINDOW_SUMMARY = [
    ("map", r"Map State:\s*(\w+)"),
    ("width", r"^\s*Width:\s*(\d+)"),
    ("height", r"^\s*Height:\s*(\d+)"),
    ("override-redirect", r"Override Redirect State:\s*(\w+)"),
    ("type", r"_NET_WM_WINDOW_TYPE_(\w+)"),
    ("state", r"^_NET_WM_STATE\(ATOM\) = (.*)$"),
    ("name", r"^_NET_WM_NAME\(UTF8_STRING\) = (.*)$"),
]
# Where "Upłynęło:" is followed by the minutes and the seconds.
COUNT_DISPLAY = (190, 6, 70, 22)

POLL_INTERVAL = 0.05
# How long a server of the desktop may take to come up: a bound for a failure,
# not a delay, wide enough for a machine whose every core is busy.
STARTUP_TIMEOUT = 60

# Qt takes a second press of the same button within the double-click
# interval (QStyleHints::mouseDoubleClickInterval) and a few pixels of the
# first as a double click. The interval is Qt's default of 400 ms: these
# desktops run no settings daemon that could set another. A person's next
# click of a button comes later than that; the margin keeps it clear.
DOUBLE_CLICK_INTERVAL = 0.4
CLICK_MARGIN = 0.15
# The two clicks of a double click, well within the interval.
DOUBLE_CLICK_DELAY_MS = 100
KEY_DELAY_MS = 30
# How soon a person clicks something that has just come into sight.
REACTION_TIME = 0.3
# The sound player, loaded only from beside the program file.
SOUND_MODULE = "libzadarid_alert_sound.so"
# What the sound server plays is recorded at this rate, enough for tones
# below 2 kHz.
RECORDING_RATE = 8000
# The loudness (RMS, of 32767) below which a recording counts as silence.
TONE_FLOOR = 300
# The null sink a PipeWire desktop plays to, configured in PipeWire itself.
PIPEWIRE_SINK = "zadarid-sink"
PIPEWIRE_NULL_SINK = """context.objects = [
    { factory = adapter
        args = {
            factory.name   = support.null-audio-sink
            node.name      = "%s"
            media.class    = Audio/Sink
            audio.position = [ FL FR ]
            object.linger  = true
        }
    }
]
""" % PIPEWIRE_SINK


def _interrupt(number, frame):
    raise KeyboardInterrupt(f"signal {number}")


# A test run stopped from outside (ctest's timeout, a CI job cancelled) still
# unwinds the desktops, so no server is left running.
signal.signal(signal.SIGTERM, _interrupt)
signal.signal(signal.SIGHUP, _interrupt)


def _source_dir():
    return os.path.dirname(os.path.abspath(__file__))


def output_dir():
    path = os.environ.get("ZADARID_E2E_OUTPUT")
    if not path:
        path = os.path.join(_source_dir(), "..", "..", "..", "build", "e2e-output")
    path = os.path.abspath(path)
    os.makedirs(path, exist_ok=True)
    return path


def required_path(variable):
    path = os.environ.get(variable)
    if not path or not os.path.isfile(path):
        raise RuntimeError(f"{variable} must name an existing file (got {path!r})")
    return path


class Timeout(AssertionError):
    pass


def wait_until(condition, timeout, what):
    """Polls condition until it returns something true; returns that value."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Timeout(f"timed out after {timeout} s waiting for {what}")
        time.sleep(POLL_INTERVAL)


def _read_line(fd, timeout, what):
    """The first line a server writes to fd once it is ready."""
    deadline = time.monotonic() + timeout
    data = b""
    while not data.endswith(b"\n"):
        remaining = deadline - time.monotonic()
        if remaining <= 0 or not select.select([fd], [], [], remaining)[0]:
            raise Timeout(f"{what} did not get ready within {timeout} s")
        chunk = os.read(fd, 256)
        if not chunk:
            raise RuntimeError(f"{what} ended before it got ready")
        data += chunk
    return data.decode().strip()


class _Xlib:
    """The little of Xlib the command-line tools do not offer."""

    def __init__(self):
        name = ctypes.util.find_library("X11") or "libX11.so.6"
        self.lib = ctypes.CDLL(name)
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.lib.XInternAtom.restype = ctypes.c_ulong
        self.lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.lib.XGetSelectionOwner.restype = ctypes.c_ulong
        self.lib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]

    def selection_owner(self, display, selection, authority=None):
        # Xlib finds the X server's cookie through the environment.
        if authority:
            os.environ["XAUTHORITY"] = authority
        else:
            os.environ.pop("XAUTHORITY", None)
        connection = self.lib.XOpenDisplay(display.encode())
        if not connection:
            return 0
        try:
            atom = self.lib.XInternAtom(connection, selection.encode(), 0)
            return self.lib.XGetSelectionOwner(connection, atom)
        finally:
            self.lib.XCloseDisplay(connection)


class Recording:
    """What the sound server played since the recording started: mono
    16-bit samples at RECORDING_RATE."""

    def __init__(self, desktop, process, path):
        self.desktop = desktop
        self.process = process
        self.path = path

    def samples(self):
        try:
            with open(self.path, "rb") as recorded:
                data = recorded.read()
        except FileNotFoundError:
            return array.array("h")
        samples = array.array("h")
        samples.frombytes(data[:len(data) - len(data) % 2])
        return samples

    def holds_tone(self, frequency):
        """Whether some tenth of a second of the recording is loud and
        mostly the given tone."""
        samples = self.samples()
        window = RECORDING_RATE // 10
        return any(_mostly_tone(samples[start:start + window], frequency)
                   for start in range(0, len(samples) - window + 1, window // 2))

    def silent_lately(self):
        """Whether the last fifth of a second of the recording is silence."""
        last = self.samples()[-RECORDING_RATE // 5:]
        return len(last) == RECORDING_RATE // 5 and sum(sample * sample for sample in last) < \
            len(last) * TONE_FLOOR * TONE_FLOOR

    def stop(self):
        self.desktop._signal_group(self.process, signal.SIGTERM)
        self.process.wait(timeout=10)
        self.desktop.processes.remove(("parecord", self.process))


def _mostly_tone(samples, frequency):
    """Goertzel's power of the frequency against the window's whole power:
    a pure tone gives about 1, noise or another tone about 0."""
    energy = sum(sample * sample for sample in samples)
    if energy < len(samples) * TONE_FLOOR * TONE_FLOOR:
        return False
    coefficient = 2 * math.cos(2 * math.pi * frequency / RECORDING_RATE)
    previous = before = 0.0
    for sample in samples:
        previous, before = sample + coefficient * previous - before, previous
    power = previous * previous + before * before - coefficient * previous * before
    return 2 * power / len(samples) / energy > 0.5


class Program:
    """The program running in a desktop."""

    def __init__(self, desktop, process, log_path):
        self.desktop = desktop
        self.process = process
        self.log_path = log_path

    @property
    def pid(self):
        return self.process.pid

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout=10):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Timeout(f"the program did not end within {timeout} s") from None

    def log(self):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as log:
                return log.read()
        except OSError:
            return ""


def _changed_rows(before, after, size):
    """The first and one past the last pixel row in which two pictures of
    the same size differ, or None."""
    stride = size[0] * 3
    rows = [row for row in range(size[1])
            if before[row * stride:(row + 1) * stride] != after[row * stride:(row + 1) * stride]]
    return (rows[0], rows[-1] + 1) if rows else None


def _moved(before, now):
    """now, when it differs from before and shows something."""
    return now if now and now != before else None


def debian_release():
    """The number of the Debian release the tests run on ("12", "13"), or
    "" elsewhere."""
    try:
        with open("/etc/os-release", encoding="utf-8") as release:
            for line in release:
                if line.startswith("VERSION_ID="):
                    return line.split("=", 1)[1].strip().strip('"')
    except OSError:
        pass
    return ""


class Desktop:
    # The Debian releases on which a desktop's steps were made to work, by
    # release number with what that release brings ("12": "Plasma 5.27"), or
    # None for every release. On another release its suites are skipped and
    # say so, rather than fail on a shell they were never written for.
    checked_on = None

    def __init__(self, name, tray=False, sound=False, panel=None, window_manager=None):
        release = debian_release()
        if self.checked_on is not None and release not in self.checked_on:
            checked = ", ".join(f"Debian {number} ({what})" for number, what in sorted(self.checked_on.items()))
            raise unittest.SkipTest(f"{type(self).__name__} is checked on {checked} only; "
                                    f"this is Debian {release or 'unknown'}")
        self.name = name.replace("/", "_")
        self.tray = tray
        self.window_manager = window_manager or ("xfwm4" if panel == "xfce" else "openbox")
        self.sound = sound
        self.panel = panel
        self.processes = []
        self.program = None
        self.display = None
        self._last_click = {}
        self._xlib = _Xlib()
        self.root = tempfile.mkdtemp(prefix="zadarid-e2e-")
        self.home = self._mkdir("home")
        self.runtime_dir = self._mkdir("runtime", 0o700)
        self.logs = self._mkdir("logs")
        self.bin = self._mkdir("bin")
        self.program_dir = self._mkdir("program")
        self.opened_log = os.path.join(self.root, "opened.txt")
        self._write_opener_stand_in()
        self.env = self._base_environment()

    # ----- setting up -------------------------------------------------------

    def _mkdir(self, name, mode=0o755):
        path = os.path.join(self.root, name)
        os.mkdir(path)
        os.chmod(path, mode)
        return path

    def _write_opener_stand_in(self):
        script = os.path.join(self.bin, "xdg-open")
        with open(script, "w", encoding="utf-8") as out:
            out.write("#!/bin/sh\n")
            out.write("# Records what the program asked the desktop to open.\n")
            out.write(f"printf '%s\\n' \"$*\" >> '{self.opened_log}'\n")
        os.chmod(script, 0o755)

    def _base_environment(self):
        env = {
            key: value
            for key, value in os.environ.items()
            if not key.startswith(("DBUS_", "WAYLAND_", "QT_", "PULSE_", "XDG_", "DISPLAY", "XAUTHORITY",
                                   "SESSION_MANAGER", "DESKTOP_SESSION", "GNOME_", "KDE_"))
        }
        env.update({
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime_dir,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "PULSE_COOKIE": os.path.join(self.root, "pulse-cookie"),
            "PATH": self.bin + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"),
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
            "QT_QPA_PLATFORM": "xcb",
        })
        if self.panel:
            env.update(PANEL_ENVIRONMENTS[self.panel])
        return env

    def start(self):
        if self.panel:
            self._write_panel_settings()
        if self.window_manager == "mutter":
            self._start_session_bus()
            self._start_mutter()
        else:
            # The bus hands its environment on to the services it starts on
            # request, such as KWin's global shortcuts: the display first.
            self._start_x_server()
            self._start_session_bus()
            self._start_window_manager()
        if self.tray:
            self.start_tray()
        if self.panel:
            self._start_panel()
        if self.sound:
            self.start_sound_server()
        return self

    def _spawn(self, name, args, **kwargs):
        log = open(os.path.join(self.logs, f"{name}.log"), "ab")
        kwargs.setdefault("stdout", log)
        kwargs.setdefault("stderr", log)
        kwargs.setdefault("env", self.env)
        kwargs.setdefault("cwd", self.root)
        process = subprocess.Popen(args, stdin=subprocess.DEVNULL, start_new_session=True, **kwargs)
        log.close()
        self.processes.append((name, process))
        return process

    def _start_session_bus(self):
        address = f"unix:path={os.path.join(self.runtime_dir, 'bus')}"
        process = self._spawn("dbus", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                       f"--address={address}", "--print-address=1"],
                              stdout=subprocess.PIPE)
        try:
            line = _read_line(process.stdout.fileno(), STARTUP_TIMEOUT, "the session bus")
        finally:
            process.stdout.close()
        self.env["DBUS_SESSION_BUS_ADDRESS"] = line

    def _start_x_server(self, *options):
        # Xvfb picks a display number that no other server holds and writes
        # it to the pipe once it accepts connections.
        read_end, write_end = os.pipe()
        try:
            # KWin looks for GLX as it starts, compositing or not.
            extensions = ["+extension", "GLX"] if self.window_manager == "kwin" else []
            self._spawn("xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                 f"{SCREEN_WIDTH}x{SCREEN_HEIGHT}x24", "-nolisten", "tcp", "-noreset",
                                 *extensions, *options],
                        pass_fds=(write_end,))
            os.close(write_end)
            write_end = -1
            number = _read_line(read_end, STARTUP_TIMEOUT, "Xvfb")
        finally:
            os.close(read_end)
            if write_end >= 0:
                os.close(write_end)
        self.display = ":" + number
        self.env["DISPLAY"] = self.display

    def _start_window_manager(self):
        if self.window_manager == "xfwm4":
            # Xvfb has no compositing to offer.
            self._spawn("xfwm4", ["xfwm4", "--compositor=off", "--sm-client-disable"])
            wait_until(lambda: self._xlib.selection_owner(self.display, "WM_S0") != 0, STARTUP_TIMEOUT,
                       "xfwm4 to manage the screen")
            return
        if self.window_manager == "kwin":
            # KDE's window manager, without compositing: the tests look at
            # where windows are, not at how they are drawn.
            self._spawn("kwin_x11", ["kwin_x11"], env={**self.env, "LIBGL_ALWAYS_SOFTWARE": "1", "KWIN_COMPOSE": "N"})
            wait_until(lambda: self._xlib.selection_owner(self.display, "WM_S0") != 0, STARTUP_TIMEOUT,
                       "kwin_x11 to manage the screen")
            return
        # openbox runs its startup command once it manages the screen; a
        # window mapped before that may be left unmanaged and unmapped.
        ready = os.path.join(self.root, "openbox-ready")
        self._spawn("openbox", ["openbox", "--sm-disable", "--startup", f"touch '{ready}'"])
        wait_until(lambda: os.path.exists(ready), STARTUP_TIMEOUT, "openbox to manage the screen")

    def _start_mutter(self):
        """GNOME's window manager as a headless Wayland compositor: X
        clients reach it through the XWayland that it starts."""
        self._spawn("mutter", ["mutter", "--headless", "--wayland", "--virtual-monitor",
                               f"{SCREEN_WIDTH}x{SCREEN_HEIGHT}", "--wayland-display", "wayland-zadarid"])
        self.attach_to_xwayland("mutter")

    def attach_to_xwayland(self, compositor):
        """Points DISPLAY and XAUTHORITY at the XWayland that mutter (or
        GNOME Shell, which is mutter inside) started for this desktop, once
        the window manager manages its screen."""
        def xwayland_display():
            marker = f"HOME={self.home}".encode()
            for entry in filter(str.isdigit, os.listdir("/proc")):
                try:
                    with open(f"/proc/{entry}/cmdline", "rb") as cmdline, open(f"/proc/{entry}/environ", "rb") as environ:
                        arguments, variables = cmdline.read().split(b"\0"), environ.read().split(b"\0")
                except OSError:
                    continue
                if arguments[0].endswith(b"Xwayland") and marker in variables:
                    return arguments[1].decode()
            return None
        self.display = self.env["DISPLAY"] = wait_until(xwayland_display, STARTUP_TIMEOUT,
                                                        f"{compositor} to start XWayland")
        authority = wait_until(lambda: [name for name in os.listdir(self.runtime_dir)
                                        if name.startswith(".mutter-Xwaylandauth")], STARTUP_TIMEOUT,
                               "XWayland's cookie")
        self.env["XAUTHORITY"] = os.path.join(self.runtime_dir, authority[0])
        self.share_display_with_bus()
        wait_until(lambda: "window id" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False),
                   STARTUP_TIMEOUT, f"{compositor} to manage the screen")

    def share_display_with_bus(self):
        """Gives the services that the session bus starts from now on the
        display that came up after the bus, as a login session does."""
        names = [name for name in ("DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY") if name in self.env]
        self.run("dbus-update-activation-environment", *names)

    def start_tray(self):
        self._spawn("trayer", ["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel",
                               "--width", "120", "--height", "28", "--SetDockType", "true",
                               "--SetPartialStrut", "false", "--transparent", "false", "--expand", "false"])
        wait_until(lambda: self.tray_manager() != 0, STARTUP_TIMEOUT, "trayer to own the system tray selection")
        wait_until(self.tray_window, STARTUP_TIMEOUT, "trayer's window to map")

    def _write_panel_settings(self):
        for name, text in PANEL_SETTINGS[self.panel].items():
            path = os.path.join(self.env["XDG_CONFIG_HOME"], name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as out:
                out.write(text)

    def _start_panel(self):
        """Starts the desktop's panel with a status notifier host and waits
        until the host has said so on the session bus."""
        if self.panel == "xfce":
            self._spawn("xfce4-panel", ["xfce4-panel", "--disable-wm-check"])
        else:
            self._spawn("lxqt-panel", ["lxqt-panel"])
        wait_until(self.panel_window, STARTUP_TIMEOUT, f"the {self.panel} panel to map")
        wait_until(self.status_notifier_host_registered, STARTUP_TIMEOUT, f"the {self.panel} panel's tray host")

    def _watcher_property(self, name):
        return self.run("gdbus", "call", "--session", "--timeout", "5", "--dest", STATUS_NOTIFIER_WATCHER,
                        "--object-path", "/StatusNotifierWatcher", "--method",
                        "org.freedesktop.DBus.Properties.Get", STATUS_NOTIFIER_WATCHER, name, check=False)

    def status_notifier_host_registered(self):
        return "true" in self._watcher_property("IsStatusNotifierHostRegistered")

    def status_notifier_items(self):
        """The items registered with the desktop's watcher."""
        return re.findall(r"'([^']+)'", self._watcher_property("RegisteredStatusNotifierItems"))

    def stop_tray(self):
        for name, process in list(self.processes):
            if name == "trayer":
                self._signal_group(process, signal.SIGTERM)
                process.wait(timeout=10)
                self.processes.remove((name, process))
        wait_until(lambda: self.tray_manager() == 0, 10, "the tray selection to be released")

    def start_accessibility_bus(self):
        """Starts the accessibility bus the way a desktop session does: its
        launcher owns org.a11y.Bus on the session bus and hands out the address."""
        self.spawn("at-spi-bus", "/usr/libexec/at-spi-bus-launcher", "--launch-immediately")

        def launcher_ready():
            return "true" in self.run("gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
                                      "--object-path", "/org/freedesktop/DBus",
                                      "--method", "org.freedesktop.DBus.NameHasOwner", "org.a11y.Bus",
                                      check=False)
        wait_until(launcher_ready, STARTUP_TIMEOUT, "the accessibility bus launcher")

    def switch_accessibility_on(self):
        """Sets the desktop's accessibility switch (org.a11y.Status
        IsEnabled), as a desktop where a screen reader runs has it: Qt reads
        it to register its programs' widgets on the accessibility bus."""
        self.run("gdbus", "call", "--session", "--timeout", "5", "--dest", "org.a11y.Bus",
                 "--object-path", "/org/a11y/bus", "--method", "org.freedesktop.DBus.Properties.Set",
                 "org.a11y.Status", "IsEnabled", "<true>")

    def watch_sound_server(self):
        """Starts recording the sound server's events; returns a function
        that gives what has been recorded so far."""
        self._spawn("pactl-subscribe", ["pactl", "subscribe"])

        def subscribed():
            # Every pactl run connects a client, and so makes an event once
            # the watch is on.
            self.run("pactl", "info", check=False, quiet=True)
            return "on client #" in self.log_text("pactl-subscribe")
        wait_until(subscribed, STARTUP_TIMEOUT, "pactl subscribe to listen")
        return lambda: self.log_text("pactl-subscribe")

    def _sound_server_name(self):
        """The process that answers the sound library's connections."""
        return "pipewire-pulse" if self.sound == "pipewire" else "pulseaudio"

    def stop_sound_server(self):
        for name, process in list(self.processes):
            if name == self._sound_server_name():
                self._signal_group(process, signal.SIGKILL)
                process.wait(timeout=10)
                self.processes.remove((name, process))

    def start_sound_server(self):
        if self.sound == "pipewire":
            self._start_pipewire_pulse()
            return
        socket = os.path.join(self.runtime_dir, "pulse-native")
        self.env["PULSE_SERVER"] = f"unix:{socket}"
        self._spawn("pulseaudio", ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                   "--system=false", "--disallow-exit", "--log-target=stderr",
                                   "-L", "module-null-sink",
                                   "-L", f"module-native-protocol-unix socket={socket}"])
        wait_until(lambda: self.run("pactl", "info", check=False, quiet=True).startswith("Server String"),
                   STARTUP_TIMEOUT, "PulseAudio to answer")

    def _start_pipewire_pulse(self):
        """PipeWire with one null sink of its own and its session manager,
        once, then its PulseAudio server, as a desktop session starts them."""
        if not any(name == "pipewire" for name, _ in self.processes):
            settings = os.path.join(self.env["XDG_CONFIG_HOME"], "pipewire", "pipewire.conf.d")
            os.makedirs(settings, exist_ok=True)
            with open(os.path.join(settings, "null-sink.conf"), "w", encoding="utf-8") as out:
                out.write(PIPEWIRE_NULL_SINK)
            self._spawn("pipewire", ["pipewire"])
            self._spawn("wireplumber", ["wireplumber"])
        self.env["PULSE_SERVER"] = f"unix:{os.path.join(self.runtime_dir, 'pulse', 'native')}"
        self._spawn("pipewire-pulse", ["pipewire-pulse"])
        wait_until(lambda: self.run("pactl", "get-default-sink", check=False, quiet=True).strip() == PIPEWIRE_SINK,
                   20, "PipeWire's PulseAudio server to offer the null sink")

    def record_sound(self):
        """Starts recording what the sound server plays; returns the
        recording."""
        descriptor, path = tempfile.mkstemp(prefix="recording-", suffix=".raw", dir=self.root)
        os.close(descriptor)
        process = self._spawn("parecord", ["parecord", "--device=@DEFAULT_MONITOR@", "--raw", "--format=s16le",
                                           f"--rate={RECORDING_RATE}", "--channels=1", "--latency-msec=50", path])
        recording = Recording(self, process, path)
        # The monitor gives silence while nothing plays: samples show that
        # the recording runs.
        wait_until(recording.samples, 10, "the recording to start")
        return recording

    def __enter__(self):
        try:
            return self.start()
        except BaseException:
            self._record_scene()
            self.close()
            raise

    def __exit__(self, exc_type, exc, traceback):
        if exc_type is not None:
            self._record_scene()
        self.close()
        return False

    def _record_scene(self):
        """Keeps what the screen showed when a test failed, at that moment:
        a picture, the window tree and each of the program's windows with
        its map state and properties. The test's output tells where they
        are and lists the program's windows."""
        if not self.display:
            return
        kept = os.path.join(output_dir(), "logs", self.name)
        try:
            self.run("import", "-window", "root", os.path.join(self.logs, "screen.png"), check=False)
            summary, details = self._describe_program_windows()
            with open(os.path.join(self.logs, "windows.log"), "w", encoding="utf-8") as out:
                out.write(details)
                out.write("\n===== the whole window tree =====\n")
                out.write(self.run("xwininfo", "-root", "-tree", check=False))
        except (OSError, subprocess.SubprocessError) as error:
            print(f"could not record the screen: {error}", file=sys.stderr)
            return
        print(f"{self.name}: the screen when it failed is {kept}/screen.png; "
              f"the windows and their properties are in {kept}/windows.log", file=sys.stderr)
        print("the program's windows:\n" + (summary or "  none"), file=sys.stderr)

    def _describe_program_windows(self):
        """A line for each of the program's windows, and their full
        xwininfo and xprop reports."""
        windows = set(self.windows_named(TITLE, visible_only=False))
        if self.program:
            windows.update(self.search("--pid", self.program.pid))
        lines, details = [], []
        for window in sorted(windows):
            info = self.run("xwininfo", "-id", str(window), check=False)
            properties = self.run("xprop", "-id", str(window), check=False)
            fields = [f"{window:#x}"]
            for label, pattern in WINDOW_SUMMARY:
                match = re.search(pattern, info + properties, re.M)
                fields.append(f"{label}={match.group(1) if match else '-'}")
            lines.append("  " + " ".join(fields))
            details.append(f"===== window {window:#x} =====\n{info}\n{properties}\n")
        return "\n".join(lines), "".join(details)

    def close(self):
        try:
            self.stop()
        finally:
            try:
                self.keep_logs()
            finally:
                self.remove()

    # ----- running things ---------------------------------------------------

    def run(self, *args, check=True, quiet=False, timeout=20):
        result = subprocess.run(args, env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                                timeout=timeout, cwd=self.root)
        if check and result.returncode != 0:
            raise RuntimeError(f"{' '.join(args)} failed ({result.returncode}): {result.stderr.decode()}")
        return result.stdout.decode(errors="replace")

    def spawn(self, name, *args, cwd=None):
        """Starts a helper that the desktop ends with everything else, in
        the desktop's folder or in cwd."""
        return self._spawn(name, list(args), cwd=cwd or self.root)

    def start_program(self, program=None, sound=None, env=None, module=True, launcher=()):
        """Starts a copy of the program, with its sound module unless module
        is false, through launcher (a command that runs the rest of its
        arguments) when given; env overrides the desktop's environment for
        the program alone."""
        program = program or required_path("ZADARID_PROGRAM")
        sound = sound or required_path("ZADARID_ALERT_SOUND")
        target = os.path.join(self.program_dir, "vizozedidorizar")
        shutil.copy2(program, target)
        if module:
            shutil.copy2(os.path.join(os.path.dirname(program), SOUND_MODULE),
                         os.path.join(self.program_dir, SOUND_MODULE))
        if sound and not os.path.exists(os.path.join(self.program_dir, "wycie.wav")):
            shutil.copy2(sound, os.path.join(self.program_dir, "wycie.wav"))
        process = self._spawn("program", [*launcher, target], env={**self.env, **(env or {})})
        self.program = Program(self, process, os.path.join(self.logs, "program.log"))
        return self.program

    def stop(self):
        """Ends every process this desktop started, youngest first."""
        for _, process in reversed(self.processes):
            self._signal_group(process, signal.SIGTERM)
        deadline = time.monotonic() + 5
        for _, process in reversed(self.processes):
            try:
                process.wait(timeout=max(0.1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                pass
        for _, process in reversed(self.processes):
            self._signal_group(process, signal.SIGKILL)
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                print(f"warning: process {process.pid} survived SIGKILL", file=sys.stderr)
        self.processes = []
        self._kill_strays()

    def _kill_strays(self):
        """Kills what left the process groups (services the session bus
        started, programs that made a session of their own): everything
        started here carries this desktop's HOME in its environment."""
        marker = f"HOME={self.home}".encode()
        for _ in range(3):
            strays = []
            for entry in os.listdir("/proc"):
                if not entry.isdigit() or int(entry) == os.getpid():
                    continue
                try:
                    with open(f"/proc/{entry}/environ", "rb") as environ:
                        if marker in environ.read().split(b"\0"):
                            strays.append(int(entry))
                except OSError:
                    continue
            if not strays:
                return
            for pid in strays:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            time.sleep(0.2)
        print(f"warning: processes of {self.root} survived", file=sys.stderr)

    @staticmethod
    def _signal_group(process, number):
        try:
            os.killpg(process.pid, number)
        except (ProcessLookupError, PermissionError):
            pass

    def keep_logs(self):
        """Copies the servers' and the program's logs to the output folder."""
        target = os.path.join(output_dir(), "logs", self.name)
        shutil.rmtree(target, ignore_errors=True)
        # Another run of the same test into the same folder may have made
        # it again in the meantime.
        shutil.copytree(self.logs, target, dirs_exist_ok=True)
        if os.path.exists(self.opened_log):
            shutil.copy2(self.opened_log, target)

    def remove(self):
        if os.environ.get("ZADARID_E2E_KEEP"):
            print(f"kept {self.root}", file=sys.stderr)
            return
        shutil.rmtree(self.root, ignore_errors=True)

    # ----- files of the program directory ------------------------------------

    def write_file(self, name, content):
        if isinstance(content, str):
            content = content.encode()
        with open(os.path.join(self.program_dir, name), "wb") as out:
            out.write(content)

    def read_file(self, name):
        try:
            with open(os.path.join(self.program_dir, name), "rb") as source:
                return source.read()
        except FileNotFoundError:
            return None

    def opened(self):
        """The lines the xdg-open stand-in received, one per call; bytes
        that are no UTF-8 are kept as surrogate escapes."""
        try:
            with open(self.opened_log, encoding="utf-8", errors="surrogateescape") as log:
                return log.read().splitlines()
        except FileNotFoundError:
            return []

    # ----- windows ----------------------------------------------------------

    def xdotool(self, *args, check=True):
        return self.run("xdotool", *map(str, args), check=check)

    def search(self, *args):
        out = self.run("xdotool", "search", *map(str, args), check=False)
        return [int(line) for line in out.split()]

    def windows_named(self, name, visible_only=True):
        """The program's top-level windows titled name. Only those whose
        WM_CLASS has the program's class: mutter 48 draws frames in a client
        of its own (mutter-x11-frames), whose frame windows repeat the title
        and the type of the window they frame."""
        args = ["--onlyvisible"] if visible_only else []
        windows = self.search(*args, "--name", "^" + re.escape(name) + "$")
        return [window for window in windows if self.window_class(window) == TITLE]

    def window_class(self, window):
        """The class half of the window's WM_CLASS, or None."""
        match = re.search(r'^WM_CLASS\(STRING\) = ".*", "(.*)"$', self.prop(window, "WM_CLASS"), re.M)
        return match.group(1) if match else None

    def window_type(self, window):
        out = self.run("xprop", "-id", str(window), "_NET_WM_WINDOW_TYPE", check=False)
        match = re.search(r"_NET_WM_WINDOW_TYPE_(\w+)", out)
        return match.group(1) if match else None

    def main_window(self, visible_only=True):
        """The program's window (not its message boxes), or None."""
        for window in self.windows_named(TITLE, visible_only):
            if self.window_type(window) == "NORMAL" and not self.transient_for(window) \
                    and not self.drawn_frame(window):
                return window
        return None

    def drawn_frame(self, window):
        """mutter 48 draws its frames in a client of its own, whose frame
        windows carry the title of the window they frame."""
        return '"mutter-x11-frames"' in self.prop(window, "WM_CLASS")

    def dialog(self):
        """A shown message box of the program, or None."""
        for window in self.windows_named(TITLE):
            if self.window_type(window) == "DIALOG":
                return window
        return None

    def popup_menu(self):
        """The program's shown pop-up menu, or None."""
        main = self.main_window(visible_only=False)
        for window in self.search("--onlyvisible", "--pid", self.program.pid):
            if self.override_redirect(window) and self.transient_for(window) == main:
                return window
        return None

    def override_redirect(self, window):
        out = self.run("xwininfo", "-id", str(window), check=False)
        return re.search(r"Override Redirect State:\s*yes", out) is not None

    def transient_for(self, window):
        out = self.run("xprop", "-id", str(window), "WM_TRANSIENT_FOR", check=False)
        match = re.search(r"window id # (0x[0-9a-f]+)", out)
        return int(match.group(1), 16) if match else None

    def geometry(self, window):
        """The window's absolute position and size: (x, y, width, height)."""
        out = self.run("xwininfo", "-id", str(window))
        values = {}
        for key, label in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"),
                           ("width", "Width"), ("height", "Height")):
            values[key] = int(re.search(rf"^\s*{label}:\s*(-?\d+)", out, re.M).group(1))
        return values["x"], values["y"], values["width"], values["height"]

    def frame_geometry(self, window):
        """The window with the window manager's frame: (x, y, width, height)."""
        x, y, width, height = self.geometry(window)
        left, right, top, bottom = self.prop_numbers(window, "_NET_FRAME_EXTENTS") or (0, 0, 0, 0)
        return x - left, y - top, width + left + right, height + top + bottom

    def work_area(self):
        """The screen less the panels: (x, y, width, height)."""
        out = self.run("xprop", "-root", "_NET_WORKAREA")
        return tuple(int(value) for value in out.split("=", 1)[1].split(",")[:4])

    def unmapped(self, window):
        return self.map_state(window) == "IsUnMapped"

    def map_state(self, window):
        out = self.run("xwininfo", "-id", str(window), check=False)
        match = re.search(r"Map State:\s*(\w+)", out)
        return match.group(1) if match else None

    def prop(self, window, name):
        return self.run("xprop", "-id", str(window), name, check=False)

    def prop_numbers(self, window, name):
        out = self.prop(window, name)
        if "=" not in out:
            return None
        return [int(value, 0) for value in out.split("=", 1)[1].replace(",", " ").split()]

    def net_wm_state(self, window):
        return set(re.findall(r"_NET_WM_STATE_(\w+)", self.prop(window, "_NET_WM_STATE")))

    def wm_state(self, window):
        match = re.search(r"window state:\s*(\w+)", self.prop(window, "WM_STATE"))
        return match.group(1) if match else None

    def client_list(self):
        out = self.run("xprop", "-root", "_NET_CLIENT_LIST", check=False)
        return [int(value, 16) for value in re.findall(r"0x[0-9a-f]+", out)]

    def wait_minimised_on_task_list(self, window):
        """Waits for a window that was off the screen and off the task list
        to be back with the window manager, minimised, with its button."""
        wait_until(lambda: window in self.client_list(), 15, "the window back with the window manager")
        wait_until(lambda: self.wm_state(window) == "Iconic", 10, "the window minimised")
        wait_until(lambda: "SKIP_TASKBAR" not in self.net_wm_state(window), 10, "the window on the task list")

    def press_hide_and_answer(self, window, key, what="the question to show"):
        """Presses "Ukryj" with the count stopped, so that it asks, and
        answers with a key: Return for "Tak", Escape for "Nie"."""
        self.click_control(window, "Command2")
        self.activate(wait_until(self.dialog, 10, what))
        self.key(key)

    def active_window(self):
        match = re.search(r"window id # (0x[0-9a-f]+)", self.run("xprop", "-root", "_NET_ACTIVE_WINDOW", check=False))
        return int(match.group(1), 16) if match else None

    def wait_in_front(self, window, timeout=10):
        """Waits until the window manager has given the window the keyboard."""
        wait_until(lambda: self.active_window() == window, timeout, "the window to come to the front")

    def wait_main_window(self, timeout=STARTUP_TIMEOUT):
        return wait_until(self.main_window, timeout, "the program's window to map")

    # ----- the tray -----------------------------------------------------------

    def tray_manager(self):
        return self._xlib.selection_owner(self.display, "_NET_SYSTEM_TRAY_S0", self.env.get("XAUTHORITY"))

    def tray_window(self):
        """trayer's own top-level window, once it is mapped."""
        for window in self.search("--onlyvisible", "--classname", "^panel$"):
            return window
        return None

    def docked_icons(self):
        """The windows docked in trayer that belong to the program."""
        panel = self.tray_window()
        if not panel or not self.program:
            return []
        tree = self.run("xwininfo", "-tree", "-id", str(panel), check=False)
        mine = set(self.search("--pid", self.program.pid))
        icons = []
        for match in re.finditer(r"^\s+(0x[0-9a-f]+) .*?(\d+)x(\d+)\+", tree, re.M):
            window = int(match.group(1), 16)
            if window in mine and self.map_state(window) == "IsViewable":
                icons.append(window)
        return icons

    def reach_tray_icon(self, timeout=10):
        """The program's icon once docked, no sooner than a person who saw
        it come would click it. The program hides its window to dock the
        icon, and Qt on X11 takes the program's activation away only about
        a tenth of a second after the window lost the focus; that closes any
        menu opened just before. Only a click sent at machine speed lands in
        that moment. This wait models the person; it waits for no state of
        the program."""
        icon = wait_until(self.docked_icons, timeout, "the icon to dock in trayer")[0]
        time.sleep(REACTION_TIME)
        return icon

    # ----- the desktop's panel ---------------------------------------------------

    def panel_window(self):
        """The panel's bar (the widest window of the panel's class)."""
        windows = self.search("--onlyvisible", "--classname", f"^{PANEL_CLASSES[self.panel]}$")
        return max(windows, key=lambda window: self.geometry(window)[2], default=None)

    def host_menu(self):
        """A menu that some other program than ours shows, or None: pop-ups
        bypass the window manager, and tooltips are a single line high."""
        mine = set(self.search("--pid", self.program.pid)) if self.program else set()
        for window in self.search("--onlyvisible", "--name", ""):
            if window in mine or not self.override_redirect(window):
                continue
            _, _, width, height = self.geometry(window)
            if width > 60 and height > 60:
                return window
        return None

    # ----- input --------------------------------------------------------------

    def activate(self, window):
        self.xdotool("windowactivate", "--sync", window)

    def click(self, window, x, y, button=1, repeat=1):
        """Clicks once, or twice as one double click."""
        # Moves without --sync: xdotool hangs when the pointer already sits
        # on the target; the X server handles the motion before the click.
        args = ["mousemove", "--window", window, x, y, "click"]
        if repeat > 1:
            args += ["--repeat", repeat, "--delay", DOUBLE_CLICK_DELAY_MS]
        args.append(button)
        self._send_clicks(button, args)

    def _send_clicks(self, button, args):
        """Runs xdotool with args, which click `button`, no sooner than a
        person clicks it again: a press within the double-click interval of
        the last one sent would make a double click of two single clicks,
        however fast or slow the machine is. This wait models the person; it
        waits for no state of the program."""
        earliest = self._last_click.get(button, -DOUBLE_CLICK_INTERVAL) + DOUBLE_CLICK_INTERVAL + CLICK_MARGIN
        pause = earliest - time.monotonic()
        if pause > 0:
            time.sleep(pause)
        # getdisplaygeometry waits for the server's answer, so the server
        # has stamped the clicks with its time before ours is taken. (It
        # asks about the root window, which a click cannot take away.)
        self.xdotool(*args, "getdisplaygeometry")
        self._last_click[button] = time.monotonic()

    def click_at(self, x, y, button=1):
        """Clicks a point of the screen."""
        self._send_clicks(button, ["mousemove", x, y, "click", button])

    def click_control(self, window, name, button=1):
        left, top, width, height = CONTROLS[name]
        self.click(window, left + width // 2, top + height // 2, button)

    def restart_and_hide(self, window):
        """Clicks "Rozpocznij odliczanie od nowa" and then "Ukryj" in one go,
        well within the first second of the count: no question is asked, and
        a target of 0 minutes brings its alert with the window already
        hidden. The two buttons lie further apart than Qt's double-click
        distance, so the two clicks stay single clicks however close in
        time."""
        self.activate(window)
        points = []
        for name in ("Command1", "Command2"):
            left, top, width, height = CONTROLS[name]
            points += ["mousemove", "--window", window, left + width // 2, top + height // 2, "click", 1]
        self._send_clicks(1, points)

    def move_pointer_away(self):
        self.xdotool("mousemove", 2, 2)

    def choose_in_menu(self, menu, entry):
        """Picks the menu's entry number `entry` (1 = the first, separators
        not counted) with the keyboard.

        A menu takes the keyboard only some moments after it maps, and a key
        sent before that goes elsewhere; nothing outside the program tells
        when it listens. So Down is sent again for as long as no entry
        lights up. More than one of them may have been taken by then, so Up
        brings the light back to the first entry, each step waiting for the
        menu to show it, before the rest follow."""
        self.wait_painted(menu)
        size = self.geometry(menu)[2:]
        untouched = self.capture(menu, (0, 0) + size)

        def lit_rows():
            return _changed_rows(untouched, self.capture(menu, (0, 0) + size), size)

        def lit_after_down():
            self.key("Down")
            try:
                return wait_until(lit_rows, 2, "the menu to light an entry")
            except Timeout:
                return None
        lit = wait_until(lit_after_down, 15, "the menu to take the keyboard")
        # Entries are of one height, so only the first one's light starts
        # above its own height.
        while lit[0] >= lit[1] - lit[0]:
            self.key("Up")
            lit = wait_until(lambda before=lit: _moved(before, lit_rows()), 10,
                             "the menu to light the entry above")
        self.key(*(["Down"] * (entry - 1) + ["Return"]))

    def key(self, *keys):
        self.xdotool("key", "--delay", KEY_DELAY_MS, *keys)

    def type_text(self, text):
        if text:
            self.xdotool("type", "--delay", KEY_DELAY_MS, text)

    def set_target(self, window, text):
        """Types text into Text1, replacing what it held, and waits until
        the program has taken the keys in."""
        self.activate(window)
        self.click_control(window, "Text1")
        self.key("ctrl+a", "BackSpace")
        self.type_text(text)
        self.barrier(window)

    def barrier(self, window):
        """Returns once the program has handled every input sent so far.

        The program reads its X events in order, so once it has acted on a
        click on Command3 (its opener is called), it has handled every key
        and click before it. Returns the stand-in's lines at that point."""
        before = len(self.opened())
        self.click_control(window, "Command3")
        return wait_until(lambda: self.opened() if len(self.opened()) > before else None, 10,
                          "the program to open the first site's address (input barrier)")

    def log_text(self, name):
        try:
            with open(os.path.join(self.logs, f"{name}.log"), encoding="utf-8", errors="replace") as log:
                return log.read()
        except FileNotFoundError:
            return ""

    # ----- pictures -----------------------------------------------------------

    def screenshot(self, name, window=None):
        """The whole screen, or one window with its frame (an XWayland
        screen cannot be taken whole)."""
        path = os.path.join(output_dir(), name)
        self.run("import", "-window", str(window) if window else "root", *(["-frame"] if window else []), path)
        print(f"screenshot: {path}", file=sys.stderr)
        return path

    def capture(self, window, region):
        """Raw pixels of a region of a window, for telling frames apart:
        three bytes a pixel, row after row, whatever the window's depth."""
        x, y, width, height = region
        return subprocess.run(["import", "-window", str(window), "-crop", f"{width}x{height}+{x}+{y}",
                               "+repage", "-depth", "8", "rgb:-"], env=self.env, capture_output=True, check=True,
                              timeout=20).stdout

    def wait_painted(self, window, timeout=10):
        """Waits until the window shows something other than one flat colour."""
        def painted():
            pixels = self.capture(window, (0, 0) + self.geometry(window)[2:])
            return len(set(pixels[i:i + 3] for i in range(0, len(pixels), 3))) > 2
        wait_until(painted, timeout, "the window to be painted")

    def wait_count_running(self, window, timeout=6):
        """Waits until the count display has shown three different pictures:
        only a running count changes it from second to second."""
        frames = set()

        def three_frames():
            try:
                frames.add(self.capture(window, COUNT_DISPLAY))
            except subprocess.CalledProcessError:
                # A window the window manager has just mapped again (back
                # from minimised) can refuse a capture for a moment.
                pass
            return len(frames) >= 3
        wait_until(three_frames, timeout, "the seconds display to move on")


class DesktopTestCase(unittest.TestCase):
    """Gives each test a fresh desktop that is torn down whatever happens."""

    def desktop(self, label="", **options):
        name = self.id().split(".", 1)[-1] + (("-" + label) if label else "")
        return Desktop(name, **options)

    def assertEnded(self, program, status=0, timeout=10):
        self.assertEqual(program.wait_exit(timeout), status, program.log())
