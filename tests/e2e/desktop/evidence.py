"""Keeping evidence: the scene of a failed test, screenshots, captures of
a window's pixels, checks that it is painted, and the desktop's logs.

When a test fails, the screen and the program's windows at that moment are
kept with the desktop's logs, and the test's output says where.
"""

import os
import shutil
import subprocess
import sys

from .constants import COUNT_DISPLAY, TITLE
from .x11 import Unreadable
from .waiting import wait_until


def _source_dir():
    return os.path.dirname(os.path.abspath(__file__))


def output_dir():
    path = os.environ.get("ZADARID_E2E_OUTPUT")
    if not path:
        path = os.path.join(_source_dir(), "..", "..", "..", "build", "e2e-output")
    path = os.path.abspath(path)
    os.makedirs(path, exist_ok=True)
    return path


class Evidence:
    """What a desktop keeps of a test: pictures and logs."""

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
        xwininfo and xprop reports for a person to read."""
        windows = set(self.windows_named(TITLE, visible_only=False))
        if self.program:
            windows.update(self.windows_of(self.program.pid))
        lines, details = [], []
        for window in sorted(windows):
            lines.append("  " + self._window_summary(window))
            info = self.run("xwininfo", "-id", str(window), check=False)
            properties = self.run("xprop", "-id", str(window), check=False)
            details.append(f"===== window {window:#x} =====\n{info}\n{properties}\n")
        return "\n".join(lines), "".join(details)

    def _window_summary(self, window):
        """What the output of a failed test tells of a window."""
        try:
            x, y, width, height = self.geometry(window)
        except RuntimeError:
            return f"{window:#x} gone"
        name = self.text(window, "_NET_WM_NAME")
        fields = {
            "map": self.map_state(window),
            "at": f"{x},{y}",
            "width": width,
            "height": height,
            "override-redirect": "yes" if self.override_redirect(window) else "no",
            "type": self.window_type(window),
            "wm-state": self.wm_state(window),
            "state": ",".join(sorted(self.net_wm_state(window))),
            "name": None if name is None else f'"{name}"',
        }
        return f"{window:#x} " + " ".join(f"{label}={value or '-'}" for label, value in fields.items())

    def keep_logs(self):
        """Copies the servers' and the program's logs to the output folder."""
        target = os.path.join(output_dir(), "logs", self.name)
        shutil.rmtree(target, ignore_errors=True)
        # Another run of the same test into the same folder may have made
        # it again in the meantime.
        shutil.copytree(self.logs, target, dirs_exist_ok=True)
        if os.path.exists(self.opened_log):
            shutil.copy2(self.opened_log, target)

    def log_text(self, name):
        try:
            with open(os.path.join(self.logs, f"{name}.log"), encoding="utf-8", errors="replace") as log:
                return log.read()
        except FileNotFoundError:
            return ""

    def screenshot(self, name, window=None):
        """The whole screen, or one window with its frame (an XWayland
        screen cannot be taken whole)."""
        path = os.path.join(output_dir(), name)
        self.run("import", "-window", str(window) if window else "root", *(["-frame"] if window else []), path)
        print(f"screenshot: {path}", file=sys.stderr)
        return path

    def wait_painted(self, window, timeout=10):
        """Waits until the window shows something other than one flat colour."""
        def painted():
            try:
                pixels = self.capture(window, (0, 0) + self.geometry(window)[2:])
            except Unreadable:
                # Not yet wholly on the screen: KWin puts a new window in a
                # frame of 1 x 1 pixels first.
                return False
            return len(set(pixels[i:i + 3] for i in range(0, len(pixels), 3))) > 2
        wait_until(painted, timeout, "the window to be painted")

    def wait_count_running(self, window, timeout=6):
        """Waits until the count display has shown three different pictures:
        only a running count changes it from second to second."""
        frames = set()

        def three_frames():
            try:
                frames.add(self.capture(window, COUNT_DISPLAY))
            except Unreadable:
                # A window the window manager has just mapped again (back
                # from minimised) can refuse a capture for a moment.
                pass
            return len(frames) >= 3
        wait_until(three_frames, timeout, "the seconds display to move on")
