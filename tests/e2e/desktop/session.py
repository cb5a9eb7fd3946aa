"""Starting and stopping a throw-away desktop's session: its servers.

Each desktop gets its own temporary folder (HOME, XDG_RUNTIME_DIR, the
PulseAudio cookie), its own session bus, an Xvfb on a display nobody else
uses, openbox, and on request an XEmbed tray (tint2) and a sound server with a
null sink: PulseAudio, or PipeWire with its PulseAudio server. Everything
started here runs in its own process group and is killed when the desktop
stops, whatever happened in the test.
"""

import os
import random
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from .constants import (PIPEWIRE_NULL_SINK, PIPEWIRE_SINK, RESPONSE_TIMEOUT, SCREEN_HEIGHT, SCREEN_WIDTH,
                        STARTUP_TIMEOUT, TINT2_SETTINGS)
from .panels import PANEL_ENVIRONMENTS, PANEL_SETTINGS, STATUS_NOTIFIER_WATCHER
from .waiting import Timeout, wait_until
from .x11 import X11


def _interrupt(number, frame):
    raise KeyboardInterrupt(f"signal {number}")


# A test run stopped from outside (ctest's timeout, a CI job cancelled) still
# unwinds the desktops, so no server is left running.
signal.signal(signal.SIGTERM, _interrupt)
signal.signal(signal.SIGHUP, _interrupt)


# Xvfb's displays: well above those a desktop's own X server takes (0, 1,
# ...), and below the numbers' end at 65535 less the port offset.
X_DISPLAY_NUMBERS = range(100, 30000)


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


def installed_version(program):
    """The version an installed program reports of itself (`program
    --version`), as a tuple of numbers: (6, 7, 4)."""
    # A Qt program needs a platform even to say its version, and with no
    # display Qt's minimal one is the one plasmashell 6.7 survives (it
    # crashes on the offscreen one). KDE_DEBUG: a crash ends there, with no
    # crash dialog left waiting for nobody.
    out = subprocess.run([program, "--version"], capture_output=True, text=True, timeout=60, stdin=subprocess.DEVNULL,
                         env={**os.environ, "QT_QPA_PLATFORM": "minimal", "KDE_DEBUG": "1"}).stdout
    match = re.search(r"(\d+(?:\.\d+)*)", out)
    if not match:
        raise RuntimeError(f"{program} --version gave no version: {out!r}")
    return tuple(int(number) for number in match.group(1).split("."))


def by_version(table, version):
    """The entry of a table keyed by versions that holds for this version:
    the one of the newest version not newer than it, so that a newer
    release of the software is tried with the steps of the last one known."""
    known = [key for key in table if key <= version]
    if not known:
        raise unittest.SkipTest(f"version {'.'.join(map(str, version))} is older than any the tests know")
    return table[max(known)]


def skip_unless_present(desktop, needs):
    """Skips the test when the machine lacks one of the programs (on PATH)
    or files that a desktop's session is made of, saying which, rather than
    failing on a desktop the machine does not have."""
    missing = [need for need in needs if not (os.path.exists(need) if os.path.isabs(need) else shutil.which(need))]
    if missing:
        raise unittest.SkipTest(f"{desktop} needs {', '.join(missing)}, which this machine lacks")


class Servers:
    """The desktop's session: its folders and environment, its servers, the
    helpers run in it, and their ending. Reads the X server through a
    reader of its own (x11), which the desktop shares.

    run_as: a user id that every process of the session runs as (the
    session's folders are handed to that user by whoever made them)."""

    def __init__(self, name, tray=False, sound=False, panel=None, window_manager=None, run_as=None, screen=None):
        self.name = name.replace("/", "_")
        self.tray = tray
        self.window_manager = window_manager or ("xfwm4" if panel == "xfce" else "openbox")
        self.sound = sound
        self.panel = panel
        # The X server's screen, (width, height); RandR may shrink it later.
        self.screen_size = screen or (SCREEN_WIDTH, SCREEN_HEIGHT)
        self.processes = []
        self.display = None
        self.credentials = {"user": run_as, "group": run_as, "extra_groups": []} if run_as is not None else {}
        self.x11 = X11(self)
        self.root = tempfile.mkdtemp(prefix="zadarid-e2e-")
        self.home = self._mkdir("home")
        self.runtime_dir = self._mkdir("runtime", 0o700)
        self.logs = self._mkdir("logs")
        self.bin = self._mkdir("bin")
        self.program_dir = self._mkdir("program")
        self.env = self._base_environment()

    def _mkdir(self, name, mode=0o755):
        path = os.path.join(self.root, name)
        os.mkdir(path)
        os.chmod(path, mode)
        return path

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
            self.start_session_bus()
            self._start_mutter()
        else:
            # The bus hands its environment on to the services it starts on
            # request, such as KWin's global shortcuts: the display first.
            self.start_x_server()
            self.start_session_bus()
            self._start_window_manager()
        if self.tray:
            self.start_tray()
        if self.panel:
            self._start_panel()
        if self.sound:
            self.start_sound_server()
        return self

    def start_process(self, name, args, **kwargs):
        log = open(os.path.join(self.logs, f"{name}.log"), "ab")
        kwargs.setdefault("stdout", log)
        kwargs.setdefault("stderr", log)
        kwargs.setdefault("env", self.env)
        kwargs.setdefault("cwd", self.root)
        process = subprocess.Popen(args, stdin=subprocess.DEVNULL, start_new_session=True, **self.credentials, **kwargs)
        log.close()
        self.processes.append((name, process))
        return process

    def start_session_bus(self):
        self._start_bus("dbus", "bus", "DBUS_SESSION_BUS_ADDRESS")

    def start_system_bus(self):
        """A bus of the desktop's own where its programs look for the
        system's: a login has one, and Cinnamon 6.6 does not start without
        it (it asks it for the keyboard's layouts). Nothing answers there
        but the bus itself, as where no such service is installed."""
        self._start_bus("system-bus", "system_bus", "DBUS_SYSTEM_BUS_ADDRESS")

    def _start_bus(self, name, socket, variable):
        address = f"unix:path={os.path.join(self.runtime_dir, socket)}"
        process = self.start_process(name, ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                            f"--address={address}", "--print-address=1"],
                                     stdout=subprocess.PIPE)
        try:
            line = _read_line(process.stdout.fileno(), STARTUP_TIMEOUT, name)
        finally:
            process.stdout.close()
        self.env[variable] = line

    def start_x_server(self, *options):
        """Starts Xvfb on a display number drawn at random. Left to itself,
        Xvfb takes the lowest free number, which a suite that just ended has
        freed: a process of that suite that outlives its X server (KDE's
        crash handler starts KWin again once its display is gone) then
        connects to the next suite's server and replaces its window manager,
        whose windows then take no clicks. A number drawn from thousands is
        not met again in a run; one another server holds makes Xvfb end at
        once, and another is drawn."""
        for _ in range(10):
            number = random.choice(X_DISPLAY_NUMBERS)
            if self._start_x_server_on(number, options):
                self.display = f":{number}"
                self.env["DISPLAY"] = self.display
                return
        raise RuntimeError("Xvfb found no free display number in ten tries")

    def _start_x_server_on(self, number, options):
        """Whether Xvfb got ready on that display: it writes the number to
        the pipe once it accepts connections, and ends if another server
        holds it."""
        read_end, write_end = os.pipe()
        try:
            # KWin looks for GLX as it starts, compositing or not.
            extensions = ["+extension", "GLX"] if self.window_manager == "kwin" else []
            process = self.start_process("xvfb", ["Xvfb", f":{number}", "-displayfd", str(write_end), "-screen", "0",
                                                  "{}x{}x24".format(*self.screen_size), "-nolisten", "tcp",
                                                  "-noreset", *extensions, *options],
                                         pass_fds=(write_end,))
            os.close(write_end)
            write_end = -1
            try:
                _read_line(read_end, STARTUP_TIMEOUT, "Xvfb")
                return True
            except RuntimeError:
                process.wait(timeout=RESPONSE_TIMEOUT)
                self.processes.remove(("xvfb", process))
                return False
        finally:
            os.close(read_end)
            if write_end >= 0:
                os.close(write_end)

    def _start_window_manager(self):
        if self.window_manager == "xfwm4":
            # Xvfb has no compositing to offer.
            self.start_process("xfwm4", ["xfwm4", "--compositor=off", "--sm-client-disable"])
            wait_until(lambda: self.x11.selection_owner("WM_S0") != 0, STARTUP_TIMEOUT,
                       "xfwm4 to manage the screen")
            return
        if self.window_manager == "kwin":
            # KDE's window manager, without compositing: the tests look at
            # where windows are, not at how they are drawn.
            self.start_process("kwin_x11", ["kwin_x11"],
                               env={**self.env, "LIBGL_ALWAYS_SOFTWARE": "1", "KWIN_COMPOSE": "N"})
            wait_until(lambda: self.x11.selection_owner("WM_S0") != 0, STARTUP_TIMEOUT,
                       "kwin_x11 to manage the screen")
            return
        # openbox runs its startup command once it manages the screen; a
        # window mapped before that may be left unmanaged and unmapped.
        ready = os.path.join(self.root, "openbox-ready")
        self.start_process("openbox", ["openbox", "--sm-disable", "--startup", f"touch '{ready}'"])
        wait_until(lambda: os.path.exists(ready), STARTUP_TIMEOUT, "openbox to manage the screen")

    def _start_mutter(self):
        """GNOME's window manager as a headless Wayland compositor: X
        clients reach it through the XWayland that it starts."""
        self.start_process("mutter", ["mutter", "--headless", "--wayland", "--virtual-monitor",
                                      f"{SCREEN_WIDTH}x{SCREEN_HEIGHT}", "--wayland-display", "wayland-zadarid"])
        self.attach_to_xwayland("mutter", "mutter")

    def attach_to_xwayland(self, compositor, process_name):
        """Points DISPLAY and XAUTHORITY at the XWayland that mutter (or
        GNOME Shell, which is mutter inside) started for this desktop, once
        the window manager manages its screen. process_name is the
        compositor's name among the desktop's processes."""
        def xwayland_display():
            marker = f"HOME={self.home}".encode()
            for entry in filter(str.isdigit, os.listdir("/proc")):
                try:
                    with open(f"/proc/{entry}/cmdline", "rb") as cmdline, \
                            open(f"/proc/{entry}/environ", "rb") as environ:
                        arguments, variables = cmdline.read().split(b"\0"), environ.read().split(b"\0")
                except OSError:
                    continue
                if arguments[0].endswith(b"Xwayland") and marker in variables:
                    return arguments[1].decode()
            return None
        try:
            self.display = self.env["DISPLAY"] = wait_until(xwayland_display, STARTUP_TIMEOUT,
                                                            f"{compositor} to start XWayland")
        except Timeout:
            # GNOME Shell 43 has, once in some thousands of starts under
            # load, stopped before XWayland, its log in the middle of its start:
            # where its threads wait is what tells why.
            self.record_stacks(process_name)
            raise
        authority = wait_until(lambda: [name for name in os.listdir(self.runtime_dir)
                                        if name.startswith(".mutter-Xwaylandauth")], STARTUP_TIMEOUT,
                               "XWayland's cookie")
        self.env["XAUTHORITY"] = os.path.join(self.runtime_dir, authority[0])
        self.share_display_with_bus()
        wait_until(self.x11.window_manager_ready, STARTUP_TIMEOUT, f"{compositor} to manage the screen")

    def share_display_with_bus(self):
        """Gives the services that the session bus starts from now on the
        display that came up after the bus, as a login session does."""
        names = [name for name in ("DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY") if name in self.env]
        self.run("dbus-update-activation-environment", *names)

    def start_tray(self):
        """Starts the XEmbed tray: tint2 with its tray alone, a small panel
        at the screen's bottom right, its icons 22 pixels square."""
        settings = os.path.join(self.root, "tint2rc")
        with open(settings, "w", encoding="utf-8") as out:
            out.write(TINT2_SETTINGS)
        self.start_process("tint2", ["tint2", "-c", settings])
        wait_until(lambda: self.x11.tray_manager() != 0, STARTUP_TIMEOUT, "the tray to own the system tray selection")
        wait_until(self.x11.tray_window, STARTUP_TIMEOUT, "the tray's window to map")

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
            self.start_process("xfce4-panel", ["xfce4-panel", "--disable-wm-check"])
        else:
            self.start_process("lxqt-panel", ["lxqt-panel"])
        wait_until(lambda: self.x11.panel_window(self.panel), STARTUP_TIMEOUT, f"the {self.panel} panel to map")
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
            if name == "tint2":
                self.signal_group(process, signal.SIGTERM)
                process.wait(timeout=RESPONSE_TIMEOUT)
                self.processes.remove((name, process))
        wait_until(lambda: self.x11.tray_manager() == 0, RESPONSE_TIMEOUT, "the tray selection to be released")

    def pause_tray(self):
        """Stops the XEmbed tray where it stands (SIGSTOP), as a panel that
        hangs: it keeps the tray's selection and answers nothing."""
        self.signal_group(self._tray_host(), signal.SIGSTOP)

    def resume_tray(self):
        self.signal_group(self._tray_host(), signal.SIGCONT)

    def _tray_host(self):
        """The process of the XEmbed tray, as its window names it."""
        pid = self.x11.prop_numbers(self.x11.tray_window(), "_NET_WM_PID")[0]
        return next(process for _, process in self.processes if process.pid == pid)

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
        self.start_process("pactl-subscribe", ["pactl", "subscribe"])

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
                self.signal_group(process, signal.SIGKILL)
                process.wait(timeout=RESPONSE_TIMEOUT)
                self.processes.remove((name, process))

    def start_sound_server(self):
        if self.sound == "pipewire":
            self._start_pipewire_pulse()
            return
        socket = os.path.join(self.runtime_dir, "pulse-native")
        self.env["PULSE_SERVER"] = f"unix:{socket}"
        self.start_process("pulseaudio", ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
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
            # Each starts once the one before it answers: a WirePlumber
            # that finds no PipeWire gives up and offers no sink.
            self.start_process("pipewire", ["pipewire"])
            wait_until(lambda: "PipeWire:Interface:Core" in self.run("pw-cli", "info", "0", check=False, quiet=True),
                       STARTUP_TIMEOUT, "PipeWire to answer")
            self.start_process("wireplumber", ["wireplumber"])

            def default_sink():
                return self.run("pw-metadata", "-n", "default", "0", "default.audio.sink", check=False, quiet=True)
            wait_until(lambda: f'"{PIPEWIRE_SINK}"' in default_sink(), STARTUP_TIMEOUT,
                       "WirePlumber to make the null sink the default")
        self.env["PULSE_SERVER"] = f"unix:{os.path.join(self.runtime_dir, 'pulse', 'native')}"
        self.start_process("pipewire-pulse", ["pipewire-pulse"])
        wait_until(lambda: self.run("pactl", "get-default-sink", check=False, quiet=True).strip() == PIPEWIRE_SINK,
                   STARTUP_TIMEOUT, "PipeWire's PulseAudio server to offer the null sink")

    def run(self, *args, check=True, quiet=False, timeout=STARTUP_TIMEOUT):
        result = subprocess.run(args, env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                                timeout=timeout, cwd=self.root, **self.credentials)
        if check and result.returncode != 0:
            raise RuntimeError(f"{' '.join(args)} failed ({result.returncode}): {result.stderr.decode()}")
        return result.stdout.decode(errors="replace")

    def record_stacks(self, name):
        """Writes where each thread of the running process started as name
        stands to NAME-stacks.log beside its log: what a process that hangs
        waits for. Records nothing without gdb."""
        if not shutil.which("gdb"):
            return
        for started, process in self.processes:
            if started == name and process.poll() is None:
                with open(os.path.join(self.logs, f"{name}-stacks.log"), "wb") as out:
                    try:
                        subprocess.run(["gdb", "-batch", "-p", str(process.pid), "-ex", "thread apply all bt"],
                                       stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                                       timeout=STARTUP_TIMEOUT, check=False)
                    except subprocess.TimeoutExpired:
                        # The hang it was asked about is the failure to report.
                        out.write(b"gdb did not finish\n")

    def process_states(self):
        """A line for each process this desktop started: running, or how it
        ended. A window manager or tray gone in the middle of a test shows
        here, killed (by whom the kernel does not say) or crashed."""
        lines = []
        for name, process in self.processes:
            status = process.poll()
            if status is None:
                state = "running"
            elif status < 0:
                state = f"ended by signal {-status} ({signal.strsignal(-status)})"
            else:
                state = f"exited with status {status}"
            lines.append(f"{name} (pid {process.pid}): {state}\n")
        return "".join(lines)

    def spawn(self, name, *args, cwd=None):
        """Starts a helper that the desktop ends with everything else, in
        the desktop's folder or in cwd."""
        return self.start_process(name, list(args), cwd=cwd or self.root)

    def stop(self):
        """Ends every process this desktop started, youngest first, and its
        X server after the others: a program that loses its display before
        its own end may take that for a crash, and KDE's crash handler then
        starts it again, on a display that is no longer this desktop's."""
        self.x11.disconnect()
        youngest_first = list(reversed(self.processes))
        self._end([process for name, process in youngest_first if name != "xvfb"])
        self._end([process for name, process in youngest_first if name == "xvfb"])
        self.processes = []
        self._kill_strays()

    def _end(self, processes):
        """SIGTERM, a few seconds to go, then SIGKILL."""
        for process in processes:
            self.signal_group(process, signal.SIGTERM)
        deadline = time.monotonic() + 5
        for process in processes:
            try:
                process.wait(timeout=max(0.1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                pass
        for process in processes:
            self.signal_group(process, signal.SIGKILL)
            try:
                process.wait(timeout=RESPONSE_TIMEOUT)
            except subprocess.TimeoutExpired:
                print(f"warning: process {process.pid} survived SIGKILL", file=sys.stderr)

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
    def signal_group(process, number):
        """Signals the process group that process leads, while process is
        ours still: running, or ended but not yet reaped, which keeps its
        number. Once reaped, the number is free, and with processes started
        by the hundred a second on a machine running suites side by side it
        soon leads another suite's group (its X server, its window manager)
        or anyone's. What of the group outlived its leader is found by its
        HOME (_kill_strays)."""
        if process.poll() is not None:
            return
        try:
            os.killpg(process.pid, number)
        except (ProcessLookupError, PermissionError):
            pass

    def log_text(self, name):
        try:
            with open(os.path.join(self.logs, f"{name}.log"), encoding="utf-8", errors="replace") as log:
                return log.read()
        except FileNotFoundError:
            return ""

    def remove(self):
        if os.environ.get("ZADARID_E2E_KEEP"):
            print(f"kept {self.root}", file=sys.stderr)
            return
        shutil.rmtree(self.root, ignore_errors=True)
