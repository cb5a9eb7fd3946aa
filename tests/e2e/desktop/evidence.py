"""Keeping evidence: the scene of a failed test, screenshots and the
desktop's logs.

When a test fails, the screen and the program's windows at that moment are
kept with the desktop's logs, and the test's output says where.
"""

import os
import shutil
import subprocess
import sys

from .constants import TITLE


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
    """What a desktop keeps of a test: pictures and logs. Takes them from
    the session's servers and its X server (x11) and the program's files
    (files)."""

    def __init__(self, servers, x11, files):
        self.servers = servers
        self.x11 = x11
        self.files = files

    def record_scene(self):
        """Keeps what the screen showed when a test failed, at that moment:
        a picture, the window tree and each of the program's windows with
        its map state and properties. The test's output tells where they
        are and lists the program's windows."""
        servers = self.servers
        if not servers.display:
            return
        kept = os.path.join(output_dir(), "logs", servers.name)
        try:
            servers.run("import", "-window", "root", os.path.join(servers.logs, "screen.png"), check=False)
            summary, details = self._describe_program_windows()
            with open(os.path.join(servers.logs, "windows.log"), "w", encoding="utf-8") as out:
                out.write(details)
                # Where a click sent now would land: a lost click shows here.
                out.write("\n===== the pointer and the window under it =====\n")
                out.write(servers.run("xdotool", "getmouselocation", "--shell", check=False))
                out.write("\n===== the desktop's processes =====\n")
                out.write(servers.process_states())
                out.write("\n===== the whole window tree =====\n")
                out.write(servers.run("xwininfo", "-root", "-tree", check=False))
        except (OSError, subprocess.SubprocessError) as error:
            print(f"could not record the screen: {error}", file=sys.stderr)
            return
        print(f"{servers.name}: the screen when it failed is {kept}/screen.png; "
              f"the windows and their properties are in {kept}/windows.log", file=sys.stderr)
        print("the program's windows:\n" + (summary or "  none"), file=sys.stderr)

    def _describe_program_windows(self):
        """A line for each of the program's windows, and their full
        xwininfo and xprop reports for a person to read."""
        windows = set(self.x11.windows_named(TITLE, visible_only=False))
        if self.files.program:
            windows.update(self.x11.windows_of(self.files.program.pid))
        lines, details = [], []
        for window in sorted(windows):
            lines.append("  " + self._window_summary(window))
            info = self.servers.run("xwininfo", "-id", str(window), check=False)
            properties = self.servers.run("xprop", "-id", str(window), check=False)
            details.append(f"===== window {window:#x} =====\n{info}\n{properties}\n")
        return "\n".join(lines), "".join(details)

    def _window_summary(self, window):
        """What the output of a failed test tells of a window."""
        x11 = self.x11
        try:
            x, y, width, height = x11.geometry(window)
        except RuntimeError:
            return f"{window:#x} gone"
        name = x11.text(window, "_NET_WM_NAME")
        fields = {
            "map": x11.map_state(window),
            "at": f"{x},{y}",
            "width": width,
            "height": height,
            "override-redirect": "yes" if x11.override_redirect(window) else "no",
            "type": x11.window_type(window),
            "wm-state": x11.wm_state(window),
            "state": ",".join(sorted(x11.net_wm_state(window))),
            "name": None if name is None else f'"{name}"',
        }
        return f"{window:#x} " + " ".join(f"{label}={value or '-'}" for label, value in fields.items())

    def keep_logs(self):
        """Copies the servers' and the program's logs to the output folder."""
        target = os.path.join(output_dir(), "logs", self.servers.name)
        shutil.rmtree(target, ignore_errors=True)
        # Another run of the same test into the same folder may have made
        # it again in the meantime.
        shutil.copytree(self.servers.logs, target, dirs_exist_ok=True)
        if os.path.exists(self.files.opened_log):
            shutil.copy2(self.files.opened_log, target)

    def screenshot(self, name, window=None):
        """The whole screen, or one window with its frame (an XWayland
        screen cannot be taken whole)."""
        path = os.path.join(output_dir(), name)
        self.servers.run("import", "-window", str(window) if window else "root", *(["-frame"] if window else []), path)
        print(f"screenshot: {path}", file=sys.stderr)
        return path
