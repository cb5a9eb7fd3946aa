"""Opening addresses through the desktop's real opener: what reaches it,
and what the user sees when an address cannot be opened."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import TITLE, DesktopTestCase, wait_until  # noqa: E402

OPEN_FAILED = "Błąd przy otwieraniu pliku!"


def write_counting_opener(desktop):
    """An xdg-open stand-in that also records how many arguments it got."""
    script = os.path.join(desktop.bin, "xdg-open")
    with open(script, "w", encoding="utf-8") as out:
        out.write("#!/bin/sh\n")
        out.write(f"printf '%s %s\\n' \"$#\" \"$1\" >> '{desktop.opened_log}'\n")
    os.chmod(script, 0o755)


class OpenerTest(DesktopTestCase):
    def wait_dialog(self, desktop):
        return wait_until(desktop.dialog, 10, "a message box")

    def answer_one_error_box(self, desktop, window, box):
        """The box belongs to the window; after its OK no second box holds
        the program: typing reaches the window again and its close saves."""
        desktop.screenshot(f"{self.id().rsplit('.', 1)[-1]}.png")
        self.assertEqual(desktop.transient_for(box), window)
        desktop.activate(box)
        desktop.key("Return")
        wait_until(lambda: desktop.dialog() is None, 10, "the message box to close")
        desktop.activate(window)
        desktop.click_control(window, "Text1")
        desktop.key("ctrl+a", "BackSpace")
        desktop.type_text("42")
        desktop.run("wmctrl", "-c", TITLE)
        self.assertEnded(desktop.program)
        self.assertEqual(desktop.read_file("licz.txt"), b" 42 \r\n")

    def test_the_address_reaches_the_opener_as_one_argument_and_runs_nothing(self):
        marker = "/tmp/zadarid-e2e-shell-ran"
        if os.path.exists(marker):
            os.remove(marker)
        hostile_id = f"a b&c;touch {marker}$(touch {marker})`touch {marker}`"
        with self.desktop() as desktop:
            write_counting_opener(desktop)
            desktop.write_file("pol.txt", hostile_id.encode() + b"\r\n")
            desktop.start_program()
            window = desktop.wait_main_window()
            desktop.activate(window)
            desktop.click_control(window, "Command4")
            line = wait_until(lambda: desktop.opened(), 10, "the opener to be called")[0]
            count, address = line.split(" ", 1)
            self.assertEqual(count, "1", line)
            self.assertTrue(address.startswith("http://pelmirov.example/pages/index.php?refid=a"), address)
            self.assertIn("&c;touch", address)
            self.assertFalse(os.path.exists(marker), "a shell ran part of the address")

    def test_yes_at_the_alert_without_go_txt_shows_the_error_once(self):
        # go.txt is missing, so the address is "admin", which no desktop can open.
        with self.desktop() as desktop:
            desktop.start_program()
            window = desktop.wait_main_window()
            desktop.set_target(window, "0")
            opened_before = len(desktop.opened())
            desktop.click_control(window, "Command1")
            question = self.wait_dialog(desktop)
            desktop.activate(question)
            desktop.key("Return")
            box = wait_until(lambda: desktop.dialog() if desktop.dialog() != question else None, 10,
                             "the error box after the question")
            self.assertEqual(len(desktop.opened()), opened_before)
            self.answer_one_error_box(desktop, window, box)

    def test_no_opener_on_the_machine_shows_the_error_once(self):
        with self.desktop() as desktop:
            os.remove(os.path.join(desktop.bin, "xdg-open"))
            # Nothing but the empty folder: no xdg-open anywhere on PATH.
            desktop.start_program(env={"PATH": desktop.bin})
            window = desktop.wait_main_window()
            desktop.activate(window)
            desktop.click_control(window, "Command3")
            box = self.wait_dialog(desktop)
            self.answer_one_error_box(desktop, window, box)


if __name__ == "__main__":
    unittest.main(verbosity=2)
