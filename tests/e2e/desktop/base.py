"""What every throw-away desktop is made of, and what each kind of desktop
must provide itself.

A desktop is put together from parts, each given what it needs when it is
made: its session's servers (folders, environment, processes), a reader of
its X server, the program and its files, and the evidence a failed test
leaves. What differs from one desktop to another (how the session starts,
how its windows are found and pictured, how a person's input reaches them)
is declared abstract here: a desktop class that lacks one of those methods
cannot be made, and says which it lacks.
"""

import abc

from .constants import RESPONSE_TIMEOUT
from .evidence import Evidence
from .program import ProgramFiles
from .session import Servers, skip_unless_present
from .waiting import wait_until


def forwarded(part, function):
    """A method of the desktop that calls function, a method of the part
    that the desktop holds in its attribute `part`: the suites ask the
    desktop, the part answers."""
    def method(self, *args, **kwargs):
        return function(getattr(self, part), *args, **kwargs)
    method.__name__ = function.__name__
    method.__qualname__ = function.__qualname__
    method.__doc__ = function.__doc__
    return method


def _of_servers(attribute):
    """An attribute of the desktop's session that a suite may read, and
    set: another display, another program folder."""
    return property(lambda self: getattr(self.servers, attribute),
                    lambda self, value: setattr(self.servers, attribute, value))


class BaseDesktop(abc.ABC):
    """One throw-away desktop: its session's servers (servers), its X
    server's reader (x11), the program and its folder (files) and the
    evidence it keeps (evidence). Entered as a context manager, it starts;
    left, it ends every process it started and keeps its logs, whatever
    happened in the test."""

    # The programs (on PATH) and files that the desktop's session is made
    # of; a test on a machine that lacks one is skipped.
    needs = ()

    def __init__(self, name, **session):
        skip_unless_present(type(self).__name__, self.needs)
        self.servers = Servers(name, **session)
        self.x11 = self.servers.x11
        self.files = ProgramFiles(self.servers)
        self.evidence = Evidence(self.servers, self.x11, self.files)

    name = _of_servers("name")
    env = _of_servers("env")
    display = _of_servers("display")
    processes = _of_servers("processes")
    root = _of_servers("root")
    home = _of_servers("home")
    bin = _of_servers("bin")
    logs = _of_servers("logs")
    runtime_dir = _of_servers("runtime_dir")
    program_dir = _of_servers("program_dir")

    @property
    def program(self):
        """The program last started, or None."""
        return self.files.program

    @program.setter
    def program(self, program):
        """A program the suite started itself, to be found and ended as the desktop's."""
        self.files.program = program

    @property
    def opened_log(self):
        return self.files.opened_log

    # ----- the session ------------------------------------------------------------

    @abc.abstractmethod
    def start(self):
        """Starts the desktop's session; returns the desktop."""

    def stop(self):
        """Ends every process this desktop started."""
        self.servers.stop()

    def __enter__(self):
        try:
            return self.start()
        except BaseException:
            self.record_scene()
            self.close()
            raise

    def __exit__(self, exc_type, exc, traceback):
        if exc_type is not None:
            self.record_scene()
        self.close()
        return False

    def close(self):
        try:
            self.stop()
        finally:
            try:
                self.evidence.keep_logs()
            finally:
                self.servers.remove()

    run = forwarded("servers", Servers.run)
    spawn = forwarded("servers", Servers.spawn)
    log_text = forwarded("servers", Servers.log_text)
    start_accessibility_bus = forwarded("servers", Servers.start_accessibility_bus)
    switch_accessibility_on = forwarded("servers", Servers.switch_accessibility_on)
    status_notifier_host_registered = forwarded("servers", Servers.status_notifier_host_registered)
    status_notifier_items = forwarded("servers", Servers.status_notifier_items)

    # ----- the program and its files ------------------------------------------------

    start_program = forwarded("files", ProgramFiles.start_program)
    write_file = forwarded("files", ProgramFiles.write_file)
    read_file = forwarded("files", ProgramFiles.read_file)
    opened = forwarded("files", ProgramFiles.opened)

    # ----- what each desktop provides: evidence -------------------------------------

    @abc.abstractmethod
    def record_scene(self):
        """Keeps what the screen showed when a test failed, and says where."""

    @abc.abstractmethod
    def screenshot(self, name, window=None):
        """Keeps a picture of the screen (or of a window) as name in the
        output folder; returns its path."""

    # ----- what each desktop provides: the program's windows -------------------------

    @abc.abstractmethod
    def main_window(self):
        """The program's window (not its message boxes) once shown, or None."""

    @abc.abstractmethod
    def dialog(self):
        """A shown message box of the program, or None."""

    @abc.abstractmethod
    def wait_main_window(self, timeout):
        """The program's window once it is shown."""

    @abc.abstractmethod
    def wait_painted(self, window, timeout=RESPONSE_TIMEOUT):
        """Returns once the window shows more than one flat colour."""

    @abc.abstractmethod
    def frame_geometry(self, window):
        """Where the window stands with its frame: (x, y, width, height)."""

    @abc.abstractmethod
    def wait_in_front(self, window, timeout=RESPONSE_TIMEOUT):
        """Returns once the window has the keyboard."""

    @abc.abstractmethod
    def wait_count_running(self, window, timeout=RESPONSE_TIMEOUT):
        """Returns once the count display has shown three different pictures."""

    # ----- what each desktop provides: a person's input ------------------------------

    @abc.abstractmethod
    def activate(self, window):
        """Brings the window to the front with the keyboard."""

    @abc.abstractmethod
    def click_at(self, x, y, button=1):
        """Clicks a point of the screen, no sooner than a person clicks the
        same button again."""

    @abc.abstractmethod
    def click_control(self, window, name, button=1):
        """Clicks the middle of a control of the window (CONTROLS)."""

    @abc.abstractmethod
    def restart_and_hide(self, window):
        """Clicks "Rozpocznij odliczanie od nowa" and then "Ukryj" in one
        go, well within the first second of the count."""

    @abc.abstractmethod
    def key(self, *keys):
        """Presses keys one after the other, X keysym names; "ctrl+a"
        holds Control."""

    @abc.abstractmethod
    def type_text(self, text):
        """Types text, key by key."""

    # ----- steps made of the above -----------------------------------------------------

    def set_target(self, window, text):
        """Types text into the minutes box, replacing what it held, and waits until
        the program has taken the keys in."""
        self.activate(window)
        self.click_control(window, "targetMinutesBox")
        # Typed over the selection, the box is never empty between two keys:
        # a tick of a running count would read an empty box as a target of 0.
        self.key("ctrl+a")
        if text:
            self.type_text(text)
        else:
            self.key("BackSpace")
        self.barrier(window)

    def barrier(self, window):
        """Returns once the program has handled every input sent so far.

        The program reads its input in order, so once it has acted on a
        click on the first site's button (its opener is called), it has handled every key
        and click before it. Returns the stand-in's lines at that point."""
        before = len(self.opened())
        self.click_control(window, "firstSiteButton")
        return wait_until(lambda: self.opened() if len(self.opened()) > before else None, RESPONSE_TIMEOUT,
                          "the program to open the first site's address (input barrier)")

    def press_hide_and_answer(self, window, key, what="the question to show"):
        """Presses "Ukryj" with the count stopped, so that it asks, and
        answers with a key: Return for "Tak", Escape for "Nie"."""
        self.click_control(window, "hideButton")
        self.activate(wait_until(self.dialog, RESPONSE_TIMEOUT, what))
        self.key(key)


class TrayShell(abc.ABC):
    """What a desktop whose own shell draws the program's tray icon and
    menu provides besides a desktop's methods (desktops/tray_cycle.py takes
    the steps with them)."""

    @abc.abstractmethod
    def wait_icon_shown(self):
        """Where the icon is (screen x, y), once the shell drew it, and no
        sooner than a person who saw it come would click it."""

    @abc.abstractmethod
    def wait_icon_gone(self):
        """Returns once the shell shows the icon no more."""

    @abc.abstractmethod
    def back_to_window(self):
        """The shell's primary gesture on the icon, which brings the window
        back."""

    @abc.abstractmethod
    def open_menu(self):
        """The shell's gesture that opens the program's menu; returns once
        the shell has drawn it."""

    @abc.abstractmethod
    def menu_entries(self):
        """The texts of the open menu's entries as the shell shows them,
        top to bottom, separators left out."""

    @abc.abstractmethod
    def choose(self, entry_text):
        """Picks that entry of the open menu as a person does."""
