"""The program's folder as others may lay it out: a name in another
encoding, a copy without the sound module or with a named pipe in its place,
a file that cannot be saved when nobody is there to read a message or that
may not grow, and no display at all."""

import os
import shutil
import signal
import socket
import stat
import subprocess
import tempfile
import unittest

from desktop import RESPONSE_TIMEOUT, SOUND_MODULE, STARTUP_TIMEOUT, DesktopTestCase, required_path, wait_until

SAVE_FAILED = "Nie można zapisać pliku licz.txt"


def mapped_files(pid):
    with open(f"/proc/{pid}/maps", encoding="utf-8", errors="surrogateescape") as maps:
        return {line.split(None, 5)[5].strip() for line in maps if len(line.split(None, 5)) == 6}


class ProgramFolderTest(DesktopTestCase):
    def test_folder_named_in_latin2_under_a_utf8_locale_is_the_one_used(self):
        with self.desktop() as desktop:
            # "archiwum-łódź" as Latin-2 bytes: no valid UTF-8.
            folder = os.path.join(os.fsencode(desktop.root), b"archiwum-\xb3\xf3d\xbc")
            os.mkdir(folder)
            desktop.program_dir = os.fsdecode(folder)
            desktop.write_file("licz.txt", b"41")
            desktop.write_file("pol.txt", b"abc\r\n")
            top_before = os.path.exists("/licz.txt")

            program = desktop.start_program()
            window = desktop.wait_main_window()
            desktop.activate(window)
            desktop.click_control(window, "secondSiteButton")
            wait_until(desktop.opened, RESPONSE_TIMEOUT, "the second site's address to be opened")
            self.assertEqual(desktop.opened(), ["http://pelmirov.example/pages/index.php?refid=abc"])
            desktop.run("wmctrl", "-i", "-c", hex(window))
            self.assertEnded(program)

            # Read as 41 at start and saved as the save writes it.
            self.assertEqual(desktop.read_file("licz.txt"), b" 41 \r\n")
            self.assertEqual(os.path.exists("/licz.txt"), top_before)

    def test_without_the_module_beside_it_no_other_copy_is_loaded(self):
        with self.desktop(sound=True) as desktop:
            for beside in (True, False):
                with self.subTest(module_beside=beside):
                    module = os.path.join(desktop.program_dir, SOUND_MODULE)
                    if os.path.exists(module):
                        os.remove(module)
                    program = desktop.start_program(module=beside)
                    window = desktop.wait_main_window()
                    desktop.activate(window)
                    # The first countdown loads the sound player; the barrier
                    # returns once that click is handled.
                    desktop.click_control(window, "restartButton")
                    desktop.barrier(window)
                    loaded = {path for path in mapped_files(program.pid) if SOUND_MODULE in path}
                    self.assertEqual(loaded, {module} if beside else set())
                    program.process.send_signal(signal.SIGTERM)
                    self.assertEnded(program)

    def test_sound_module_that_is_a_named_pipe_leaves_the_window_answering(self):
        with self.desktop() as desktop:
            module = os.path.join(desktop.program_dir, SOUND_MODULE)
            os.mkfifo(module)
            program = desktop.start_program(module=False)
            window = desktop.wait_main_window()
            desktop.set_target(window, "33")
            # The first countdown loads the sound player; the click after it
            # is answered, the count runs, and a termination request is
            # handled: the target is saved.
            desktop.click_control(window, "restartButton")
            desktop.barrier(window)
            desktop.wait_count_running(window)
            program.process.send_signal(signal.SIGTERM)
            self.assertEnded(program)
            self.assertEqual(desktop.read_file("licz.txt"), b" 33 \r\n")
            self.assertTrue(stat.S_ISFIFO(os.lstat(module).st_mode))

    def test_save_past_the_file_size_limit_says_so_and_keeps_the_old_value(self):
        with self.desktop() as desktop:
            desktop.write_file("licz.txt", b" 45 \r\n")
            # No file may grow, the program's own log included: the
            # opener's log could not take the input barrier's line.
            program = desktop.start_program(launcher=("prlimit", "--fsize=0", "--"))
            window = desktop.wait_main_window()
            desktop.activate(window)
            desktop.click_control(window, "targetMinutesBox")
            desktop.key("ctrl+a", "BackSpace")
            desktop.type_text("30")
            desktop.run("wmctrl", "-i", "-c", hex(window))
            message = wait_until(desktop.dialog, RESPONSE_TIMEOUT, "the failed-save message")
            desktop.activate(message)
            desktop.key("Return")
            self.assertEnded(program)
            self.assertEqual(desktop.read_file("licz.txt"), b" 45 \r\n")

    def test_failed_save_never_waits_for_a_message_after_a_termination_request(self):
        with self.desktop() as desktop:
            # A folder named licz.txt cannot be replaced, not even by root.
            os.mkdir(os.path.join(desktop.program_dir, "licz.txt"))

            # Asked to end from outside: the reason goes to standard error.
            program = desktop.start_program()
            desktop.wait_main_window()
            program.process.send_signal(signal.SIGTERM)
            self.assertEnded(program)
            self.assertIn(SAVE_FAILED + ": ", program.log())
            self.assertIsNone(desktop.dialog())

            # Closed by the user: the message comes, and a termination request
            # while it is up ends the program at once.
            program = desktop.start_program()
            window = desktop.wait_main_window()
            desktop.run("wmctrl", "-i", "-c", hex(window))
            wait_until(desktop.dialog, RESPONSE_TIMEOUT, "the failed-save message")
            program.process.send_signal(signal.SIGTERM)
            self.assertEnded(program)

    def test_failed_save_names_the_folder_as_started_and_says_why_in_polish(self):
        with self.desktop() as desktop:
            folder = desktop.program_dir
            os.mkdir(os.path.join(folder, "licz.txt"))
            program = desktop.start_program()
            desktop.wait_main_window()
            program.process.send_signal(signal.SIGTERM)
            self.assertEnded(program)
            self.assertIn(f"{SAVE_FAILED}: {folder}/licz.txt to nie zwykły plik, tylko folder\n", program.log())

            # The folder goes while the program runs (a cleanup, an unmounted
            # stick): the message says so and names it as it was.
            os.rmdir(os.path.join(folder, "licz.txt"))
            program = desktop.start_program()
            desktop.wait_main_window()
            shutil.rmtree(folder)
            program.process.send_signal(signal.SIGTERM)
            self.assertEnded(program)
            self.assertIn(f"{SAVE_FAILED}: folder {folder} został usunięty\n", program.log())
            self.assertNotIn("/proc/self/fd", program.log())

    def test_save_reaches_the_disk_before_it_takes_the_name_and_the_folder_after(self):
        with self.desktop() as desktop:
            desktop.write_file("licz.txt", b" 45 \r\n")
            calls = os.path.join(desktop.logs, "file-calls.log")
            program = desktop.start_program(launcher=("strace", "-f", "-qq", "-o", calls,
                                                      "-e", "trace=fsync,fdatasync,rename,renameat,renameat2"))
            window = desktop.wait_main_window()
            desktop.set_target(window, "30")
            desktop.run("wmctrl", "-i", "-c", hex(window))
            self.assertEnded(program)
            self.assertEqual(desktop.read_file("licz.txt"), b" 30 \r\n")

            with open(calls, encoding="utf-8", errors="replace") as log:
                lines = [line for line in log if "= 0" in line]
            renames = [i for i, line in enumerate(lines) if "rename" in line and 'licz.txt")' in line]
            self.assertEqual(len(renames), 1, lines)
            synced = ["sync(" in line for line in lines]
            self.assertTrue(any(synced[:renames[0]]), lines)
            self.assertTrue(any(synced[renames[0] + 1:]), lines)

    def test_no_display_is_one_clear_line_and_status_1(self):
        program = required_path("ZADARID_PROGRAM")
        base = {key: value for key, value in os.environ.items()
                if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        folder = tempfile.mkdtemp(prefix="zadarid-display-")
        self.addCleanup(shutil.rmtree, folder)
        # A compositor that ended without removing its socket leaves one that
        # nobody listens on.
        stale = os.path.join(folder, "wayland-stale")
        with socket.socket(socket.AF_UNIX) as listener:
            listener.bind(stale)
        plain = os.path.join(folder, "wayland-plain")
        open(plain, "w").close()
        for label, extra in (("none", {}), ("wrong", {"DISPLAY": ":9999"}),
                             ("stale Wayland socket", {"WAYLAND_DISPLAY": stale}),
                             ("Wayland name of a plain file", {"WAYLAND_DISPLAY": os.path.basename(plain),
                                                               "XDG_RUNTIME_DIR": folder})):
            with self.subTest(display=label):
                result = subprocess.run([program], env={**base, **extra}, stdin=subprocess.DEVNULL,
                                        capture_output=True, timeout=STARTUP_TIMEOUT)
                self.assertEqual(result.returncode, 1, result.stderr)
                lines = result.stderr.decode().splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertIn("DISPLAY", lines[0])
                self.assertIn("WAYLAND_DISPLAY", lines[0])


if __name__ == "__main__":
    unittest.main(verbosity=2)
