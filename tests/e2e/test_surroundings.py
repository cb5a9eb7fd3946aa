"""The program when what surrounds it fails: its standard streams closed or
read by nobody, the X server gone, the sound server restarted, and a
wycie.wav that is no plain file or a huge one."""

import os
import signal
import struct
import sys
import time
import unittest

from desktop import RESPONSE_TIMEOUT, TITLE, DesktopTestCase, wait_until
from desktop.steps import alert_now, answer

# Starts the program (the last argument) with standard streams as some
# launchers leave them. Python ignores SIGPIPE for itself; the program gets
# the default, as from a shell.
STREAMS_LAUNCHERS = {
    "standard error closed": "os.close(2)",
    "all three closed": "os.close(0); os.close(1); os.close(2)",
    "standard error a pipe nobody reads": "r, w = os.pipe(); os.close(r); os.dup2(w, 2); os.close(w)",
}
CLICKS_LOGGED = {"QT_LOGGING_RULES": "qt.qpa.input.events=true"}
# Seconds a restarting sound server is away: longer than a sound library
# takes to try again once by itself.
SOUND_SERVER_OUTAGE = 5


def streams_launcher(code):
    return (sys.executable, "-c",
            "import os, signal, sys\n"
            "signal.signal(signal.SIGPIPE, signal.SIG_DFL)\n"
            f"{code}\n"
            "os.execv(sys.argv[1], sys.argv[1:])\n")


def wav_header(data_bytes):
    """The header of a 16-bit mono PCM WAV file whose samples take
    data_bytes."""
    return (b"RIFF" + struct.pack("<I", 36 + data_bytes) + b"WAVE"
            + b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, 44100, 88200, 2, 16)
            + b"data" + struct.pack("<I", data_bytes))


class SurroundingsTest(DesktopTestCase):
    def test_closed_or_unread_standard_error_never_stops_the_program(self):
        for number, (label, code) in enumerate(STREAMS_LAUNCHERS.items()):
            with self.subTest(streams=label), self.desktop(label=str(number)) as desktop:
                # Qt writes a line on standard error for every click, as it
                # writes its warnings.
                program = desktop.start_program(launcher=streams_launcher(code), env=CLICKS_LOGGED)
                window = desktop.wait_main_window()
                desktop.set_target(window, "44")
                desktop.run("wmctrl", "-c", TITLE)
                self.assertEnded(program)
                self.assertEqual(desktop.read_file("licz.txt"), b" 44 \r\n")

    def test_typed_target_is_saved_when_the_x_server_dies(self):
        with self.desktop() as desktop:
            desktop.write_file("licz.txt", b" 12 \r\n")
            program = desktop.start_program()
            window = desktop.wait_main_window()
            desktop.set_target(window, "44")
            [server] = [process for name, process in desktop.processes if name == "xvfb"]
            server.kill()
            program.wait_exit()
            self.assertEqual(desktop.read_file("licz.txt"), b" 44 \r\n", program.log())

    def test_next_alert_plays_after_the_sound_server_comes_back(self):
        with self.desktop(tray=True, sound=True) as desktop:
            program = desktop.start_program()
            events = desktop.watch_sound_server()
            alert_now(desktop, desktop.wait_main_window())
            answer(desktop, "Escape")
            wait_until(lambda: "'new' on sink-input" in events(), RESPONSE_TIMEOUT, "the first alert's stream")

            # An alert while the server is away is silent. The server stays
            # away a while, as during an update: this models the outage, it
            # waits for nothing of the program's.
            desktop.stop_sound_server()
            alert_now(desktop, wait_until(desktop.main_window, RESPONSE_TIMEOUT, "the window to come back"))
            answer(desktop, "Escape")
            time.sleep(SOUND_SERVER_OUTAGE)

            # Back before the next alert, which plays.
            desktop.start_sound_server()
            events = desktop.watch_sound_server()
            heard = events().count("'new' on sink-input")
            alert_now(desktop, wait_until(desktop.main_window, RESPONSE_TIMEOUT, "the window to come back"))
            answer(desktop, "Escape")
            wait_until(lambda: events().count("'new' on sink-input") > heard, RESPONSE_TIMEOUT,
                       "the alert sound's stream")
            self.assertTrue(program.running(), program.log())

    def test_sound_server_that_does_not_answer_never_holds_up_the_window(self):
        with self.desktop(tray=True, sound=True) as desktop:
            desktop.start_program()
            window = desktop.wait_main_window()
            desktop.set_target(window, "0")
            [server] = [process for name, process in desktop.processes if name == "pulseaudio"]
            server.send_signal(signal.SIGSTOP)
            try:
                # The sound player is loaded and the alert comes while the
                # server takes connections but never answers them.
                desktop.restart_and_hide(window)
                answer(desktop, "Escape")
                desktop.barrier(wait_until(desktop.main_window, RESPONSE_TIMEOUT, "the window to come back"))
            finally:
                server.send_signal(signal.SIGCONT)

    def test_alert_sound_that_is_no_plain_file_is_never_opened_and_a_huge_one_never_holds_up_the_end(self):
        # What the program opens, and whether it ends after the close.
        for kind in ("named pipe", "1 GiB file"):
            with self.subTest(kind=kind), self.desktop(label=kind.split()[0], tray=True, sound=True) as desktop:
                sound = os.path.join(desktop.program_dir, "wycie.wav")
                if kind == "named pipe":
                    os.mkfifo(sound)
                else:
                    # Three hours of silence, still playing at the close.
                    with open(sound, "wb") as out:
                        size = 1 << 30
                        out.write(wav_header(size - 44))
                        out.truncate(size)
                calls = os.path.join(desktop.logs, "opened-files.log")
                program = desktop.start_program(launcher=("strace", "-f", "-qq", "-o", calls,
                                                          "-e", "trace=open,openat"))
                window = desktop.wait_main_window()
                alert_now(desktop, window)
                answer(desktop, "Escape")
                desktop.run("wmctrl", "-c", TITLE)
                self.assertEnded(program)
                if kind == "named pipe":
                    with open(calls, encoding="utf-8", errors="replace") as log:
                        self.assertEqual([line for line in log if "wycie.wav" in line], [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
