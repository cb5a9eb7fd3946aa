"""The program and its files.

The program runs from a temporary program directory with a recording
stand-in for xdg-open first on PATH.
"""

import os
import shutil
import subprocess

from .constants import RESPONSE_TIMEOUT, SOUND_MODULE
from .waiting import Timeout


def required_path(variable):
    path = os.environ.get(variable)
    if not path or not os.path.isfile(path):
        raise RuntimeError(f"{variable} must name an existing file (got {path!r})")
    return path


class Program:
    """The program running in a desktop."""

    def __init__(self, process, log_path):
        self.process = process
        self.log_path = log_path

    @property
    def pid(self):
        return self.process.pid

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout=RESPONSE_TIMEOUT):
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


class ProgramFiles:
    """Starting the program in a session (servers) and the files of its
    directory; the program last started, or None."""

    def __init__(self, servers):
        self.servers = servers
        self.program = None
        self.opened_log = os.path.join(servers.root, "opened.txt")
        self._write_opener_stand_in()

    def _write_opener_stand_in(self):
        script = os.path.join(self.servers.bin, "xdg-open")
        with open(script, "w", encoding="utf-8") as out:
            out.write("#!/bin/sh\n")
            out.write("# Records what the program asked the desktop to open.\n")
            out.write(f"printf '%s\\n' \"$*\" >> '{self.opened_log}'\n")
        os.chmod(script, 0o755)

    def start_program(self, program=None, sound=None, env=None, module=True, launcher=()):
        """Starts a copy of the program, with its sound module unless module
        is false, through launcher (a command that runs the rest of its
        arguments) when given; env overrides the desktop's environment for
        the program alone."""
        program = program or required_path("ZADARID_PROGRAM")
        sound = sound or required_path("ZADARID_ALERT_SOUND")
        folder = self.servers.program_dir
        target = os.path.join(folder, "vizozedidorizar")
        shutil.copy2(program, target)
        if module:
            shutil.copy2(os.path.join(os.path.dirname(program), SOUND_MODULE), os.path.join(folder, SOUND_MODULE))
        if sound and not os.path.exists(os.path.join(folder, "wycie.wav")):
            shutil.copy2(sound, os.path.join(folder, "wycie.wav"))
        process = self.servers.start_process("program", [*launcher, target], env={**self.servers.env, **(env or {})})
        self.program = Program(process, os.path.join(self.servers.logs, "program.log"))
        return self.program

    def write_file(self, name, content):
        if isinstance(content, str):
            content = content.encode()
        with open(os.path.join(self.servers.program_dir, name), "wb") as out:
            out.write(content)

    def read_file(self, name):
        try:
            with open(os.path.join(self.servers.program_dir, name), "rb") as source:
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
