"""The program when what surrounds it fails: its standard streams closed or
read by nobody, the X server gone, the sound server restarted, and a
wycie.wav that is no plain sound file."""

import os
import signal
import struct
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import TITLE, DesktopTestCase, wait_until  # noqa: E402

# Starts the program (the last argument) with standard streams as some
# launchers leave them. Python ignores SIGPIPE for itself; the program gets
# the default, as from a shell.
STREAMS_LAUNCHERS = {
    "standard error closed": "os.close(2)",
    "all three closed": "os.close(0); os.close(1); os.close(2)",
    "standard error a pipe nobody reads": "r, w = os.pipe(); os.close(r); os.dup2(w, 2); os.close(w)",
}
# Qt warns about a sound file that it cannot decode.
UNDECODABLE_SOUND = b"RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00" + b"\xff" * 40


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


def answer_no(desktop):
    question = wait_until(desktop.dialog, 15, "the alert's question")
    desktop.activate(question)
    desktop.key("Escape")
    wait_until(lambda: desktop.dialog() is None, 10, "the question to close")


def alert_now(desktop, window):
    """Starts a count of 0 minutes and puts the window away: the alert comes
    at the first tick."""
    desktop.set_target(window, "0")
    desktop.restart_and_hide(window)


class SurroundingsTest(DesktopTestCase):
    def test_closed_or_unread_standard_error_never_stops_the_program(self):
        for number, (label, code) in enumerate(STREAMS_LAUNCHERS.items()):
            with self.subTest(streams=label), self.desktop(label=str(number), tray=True) as desktop:
                desktop.write_file("wycie.wav", UNDECODABLE_SOUND)
                program = desktop.start_program(launcher=streams_launcher(code))
                window = desktop.wait_main_window()
                # The sound player warns on standard error at the alert.
                alert_now(desktop, window)
                answer_no(desktop)
                shown = wait_until(desktop.main_window, 10, "the window to come back")
                desktop.set_target(shown, "44")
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

    def test_alert_sound_that_is_no_plain_file_of_a_sound_s_size_is_silent(self):
        # What the program opens, and whether it ends after the close.
        for kind in ("named pipe", "1 GiB file"):
            with self.subTest(kind=kind), self.desktop(label=kind.split()[0], tray=True, sound=True) as desktop:
                sound = os.path.join(desktop.program_dir, "wycie.wav")
                if kind == "named pipe":
                    os.mkfifo(sound)
                else:
                    with open(sound, "wb") as out:
                        size = 1 << 30
                        out.write(wav_header(size - 44))
                        out.truncate(size)
                calls = os.path.join(desktop.logs, "opened-files.log")
                program = desktop.start_program(launcher=("strace", "-f", "-qq", "-o", calls,
                                                          "-e", "trace=open,openat"))
                window = desktop.wait_main_window()
                alert_now(desktop, window)
                answer_no(desktop)
                desktop.run("wmctrl", "-c", TITLE)
                self.assertEnded(program)
                with open(calls, encoding="utf-8", errors="replace") as log:
                    self.assertEqual([line for line in log if "wycie.wav" in line], [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
