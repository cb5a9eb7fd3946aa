"""Opening addresses through the desktop's opener: what reaches it, in what
environment, and what the user sees when it cannot open an address."""

import os
import unittest

from desktop import RESPONSE_TIMEOUT, STARTUP_TIMEOUT, TITLE, DesktopTestCase, wait_until

FIRST_SITE = "http://harnox.example"
SECOND_SITE = "http://pelmirov.example/pages/index.php?refid="


def write_opener(desktop, then=""):
    """An xdg-open stand-in that records, one line per call, how many
    arguments it got, QT_XCB_NO_MITSHM as it found it and its first
    argument, and then runs the shell lines `then`."""
    script = os.path.join(desktop.bin, "xdg-open")
    with open(script, "w", encoding="utf-8") as out:
        out.write("#!/bin/sh\n")
        out.write(f"printf '%s|%s|%s\\n' \"$#\" \"${{QT_XCB_NO_MITSHM-unset}}\" \"$1\" >> '{desktop.opened_log}'\n")
        out.write(then)
    os.chmod(script, 0o755)


def hold_second_site(desktop, then):
    """Shell lines that keep the stand-in waiting, for the second site's
    address only, until the test creates the returned file; then `then`."""
    release = os.path.join(desktop.root, "release")
    return release, (f"case \"$1\" in *pelmirov*)\n"
                     f"  echo $$ > '{release}.pid'\n"
                     f"  while [ ! -e '{release}' ]; do sleep 0.1; done\n"
                     f"  {then}\n"
                     f"esac\n")


class OpenerTest(DesktopTestCase):
    def wait_dialog(self, desktop):
        return wait_until(desktop.dialog, RESPONSE_TIMEOUT, "a message box")

    def open_second_site_held(self, desktop, then):
        """Starts the program and clicks the second site's button with a
        stand-in that holds that address until released; returns the
        window and the release file, once the opener runs."""
        release, lines = hold_second_site(desktop, then)
        write_opener(desktop, lines)
        desktop.start_program()
        window = desktop.wait_main_window()
        desktop.activate(window)
        desktop.click_control(window, "secondSiteButton")
        wait_until(lambda: os.path.exists(release + ".pid"), STARTUP_TIMEOUT, "the opener to start")
        return window, release

    def answer_yes_at_the_alert(self, desktop):
        """Starts a count of 0 minutes and answers Yes to its question."""
        window = desktop.wait_main_window()
        desktop.set_target(window, "0")
        desktop.click_control(window, "restartButton")
        question = self.wait_dialog(desktop)
        desktop.activate(question)
        desktop.key("Return")
        wait_until(lambda: desktop.dialog() != question, RESPONSE_TIMEOUT, "the question to close")
        return window

    def answer_one_error_box(self, desktop, window, box):
        """The box belongs to the window; after its OK no second box holds
        the program: typing reaches the window again and its close saves."""
        desktop.screenshot(f"{self.id().rsplit('.', 1)[-1]}.png")
        self.assertEqual(desktop.transient_for(box), window)
        desktop.activate(box)
        desktop.key("Return")
        wait_until(lambda: desktop.dialog() is None, RESPONSE_TIMEOUT, "the message box to close")
        desktop.activate(window)
        desktop.click_control(window, "targetMinutesBox")
        desktop.key("ctrl+a", "BackSpace")
        desktop.type_text("42")
        desktop.run("wmctrl", "-c", TITLE)
        self.assertEnded(desktop.program)
        self.assertEqual(desktop.read_file("licz.txt"), b" 42 \r\n")

    def test_the_address_arrives_byte_for_byte_as_one_argument_and_runs_nothing(self):
        with self.desktop() as desktop:
            # In the desktop's own folder: suites of another run may run at once.
            marker = os.path.join(desktop.root, "shell-ran")
            hostile_id = f"a b%zz&c;touch {marker}$(touch {marker})`touch {marker}`"
            write_opener(desktop)
            desktop.write_file("pol.txt", hostile_id.encode() + b"\r\n")
            desktop.start_program()
            window = desktop.wait_main_window()
            desktop.activate(window)
            desktop.click_control(window, "secondSiteButton")
            line = wait_until(lambda: desktop.opened(), RESPONSE_TIMEOUT, "the opener to be called")[0]
            # The program's own QT_XCB_NO_MITSHM stays with the program.
            self.assertEqual(line, f"1|unset|{SECOND_SITE}{hostile_id}")
            self.assertFalse(os.path.exists(marker), "a shell ran part of the address")

    def test_ids_and_addresses_in_any_encoding_arrive_byte_for_byte(self):
        # Latin-2 letters, as a file from an old Windows folder holds them:
        # no valid UTF-8, so nothing may decode them on the way.
        latin2 = b"\xb1\xe6\xea"
        with self.desktop() as desktop:
            write_opener(desktop)
            desktop.write_file("pol.txt", latin2 + b"&x y\r\n")
            desktop.write_file("go.txt", b"http://trelk.example/" + latin2 + b"\r\n")
            desktop.start_program()
            window = desktop.wait_main_window()
            desktop.activate(window)
            desktop.click_control(window, "secondSiteButton")
            wait_until(lambda: len(opened_bytes(desktop)) == 1, RESPONSE_TIMEOUT, "the second site to reach the opener")
            self.answer_yes_at_the_alert(desktop)
            go_line = b"1|unset|http://trelk.example/" + latin2
            wait_until(lambda: go_line in opened_bytes(desktop), RESPONSE_TIMEOUT,
                       "go.txt's address to reach the opener")
            # Less the first site's lines, which only mark the input barriers.
            barrier = b"1|unset|" + FIRST_SITE.encode()
            self.assertEqual([line for line in opened_bytes(desktop) if line != barrier], [
                b"1|unset|" + SECOND_SITE.encode() + latin2 + b"&x y",
                go_line,
            ])

    def test_the_users_own_setting_of_the_tuning_variable_reaches_the_opener(self):
        with self.desktop() as desktop:
            write_opener(desktop)
            desktop.start_program(env={"QT_XCB_NO_MITSHM": "0"})
            window = desktop.wait_main_window()
            desktop.activate(window)
            desktop.click_control(window, "firstSiteButton")
            line = wait_until(lambda: desktop.opened(), RESPONSE_TIMEOUT, "the opener to be called")[0]
            self.assertEqual(line, f"1|0|{FIRST_SITE}")

    def test_a_local_page_in_go_txt_is_opened(self):
        with self.desktop() as desktop:
            write_opener(desktop)
            page = os.path.join(desktop.program_dir, "moja strona.html")
            desktop.write_file("moja strona.html", b"<p>Trelk</p>\n")
            desktop.write_file("go.txt", page.encode() + b"\r\n")
            desktop.start_program()
            window = self.answer_yes_at_the_alert(desktop)
            wait_until(lambda: f"1|unset|{page}" in desktop.opened(), RESPONSE_TIMEOUT, "the page to reach the opener")
            desktop.barrier(window)
            self.assertIsNone(desktop.dialog())

    def test_a_failing_opener_brings_one_error_box_and_the_window_works_while_it_runs(self):
        with self.desktop() as desktop:
            window, release = self.open_second_site_held(desktop, "exit 4")
            # The opener has not answered yet: the window takes typing and
            # clicks meanwhile, and no box is up.
            desktop.set_target(window, "7")
            self.assertIsNone(desktop.dialog())
            with open(release, "w"):
                pass
            box = self.wait_dialog(desktop)
            self.answer_one_error_box(desktop, window, box)

    def test_an_address_starting_with_a_dash_never_reaches_the_opener(self):
        with self.desktop() as desktop:
            write_opener(desktop)
            desktop.write_file("go.txt", b"--help\r\n")
            desktop.start_program()
            window = self.answer_yes_at_the_alert(desktop)
            box = self.wait_dialog(desktop)
            self.assertEqual([line for line in desktop.opened() if "help" in line], [])
            self.answer_one_error_box(desktop, window, box)

    def test_the_real_opener_fails_on_admin_and_the_error_shows_once(self):
        # go.txt is missing, so the address is "admin", which names nothing.
        self.assertTrue(os.access("/usr/bin/xdg-open", os.X_OK), "xdg-utils is not installed")
        with self.desktop() as desktop:
            desktop.start_program()
            window = desktop.wait_main_window()
            desktop.set_target(window, "0")
            # From here on the desktop's own xdg-open answers.
            os.remove(os.path.join(desktop.bin, "xdg-open"))
            desktop.click_control(window, "restartButton")
            question = self.wait_dialog(desktop)
            desktop.activate(question)
            desktop.key("Return")
            box = wait_until(lambda: desktop.dialog() if desktop.dialog() != question else None, RESPONSE_TIMEOUT,
                             "the error box after the question")
            self.answer_one_error_box(desktop, window, box)

    def test_no_opener_on_the_machine_shows_the_error_once(self):
        with self.desktop() as desktop:
            os.remove(os.path.join(desktop.bin, "xdg-open"))
            # Nothing but the empty folder: no xdg-open anywhere on PATH.
            desktop.start_program(env={"PATH": desktop.bin})
            window = desktop.wait_main_window()
            desktop.activate(window)
            desktop.click_control(window, "firstSiteButton")
            box = self.wait_dialog(desktop)
            self.answer_one_error_box(desktop, window, box)

    def test_what_the_opener_started_outlives_the_program(self):
        with self.desktop() as desktop:
            _, release = self.open_second_site_held(desktop, "exit 0")
            with open(release + ".pid", encoding="ascii") as pid_file:
                opener = int(pid_file.read())
            desktop.run("wmctrl", "-c", TITLE)
            self.assertEnded(desktop.program)
            self.assertTrue(running(opener), "the program's end took the opener with it")
            with open(release, "w"):
                pass
            wait_until(lambda: not running(opener), RESPONSE_TIMEOUT, "the released opener to end")


def opened_bytes(desktop):
    """The stand-in's lines as bytes: what it was given need not be text."""
    try:
        with open(desktop.opened_log, "rb") as log:
            return log.read().splitlines()
    except FileNotFoundError:
        return []


def running(pid):
    """Whether the process lives and is no zombie waiting to be reaped."""
    try:
        with open(f"/proc/{pid}/stat", encoding="ascii") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


if __name__ == "__main__":
    unittest.main(verbosity=2)
