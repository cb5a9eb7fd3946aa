"""What a screen reader reads of the program through AT-SPI, with the
accessibility bus on the desktop's own session bus, under an English locale:
every control has its name, and the message boxes read their prompts and
their Polish buttons."""

import json
import os
import re
import sys
import unittest

from desktop import RESPONSE_TIMEOUT, STARTUP_TIMEOUT, TARGET_BOX_HOLDS, TITLE, DesktopTestCase, wait_until
from desktop.accessibility import MENU_WATCHER, names, nodes, read_tree, top_level

TRAY_MENU_ENTRIES = ["Pokaż formularz", "harnox.example", "pelmirov.example", "Koniec"]
BUTTONS = ["Rozpocznij odliczanie od nowa", "Ukryj", "harnox.example", "pelmirov.example",
           "Zapisz się do Trelk'a"]
HIDE_QUESTION = "Chcesz ukryć program bez włączonego odliczania?"
SAVE_FAILED = "Nie można zapisać pliku licz.txt"
ENGLISH = {"LANG": "en_US.UTF-8", "LC_ALL": "en_US.UTF-8", "LANGUAGE": "en_US:en"}


# The applications on the accessibility bus that belong to one process.
APPLICATIONS_OF = """
import json, sys
import pyatspi
desktop = pyatspi.Registry.getDesktop(0)
names = [desktop.getChildAtIndex(i).name for i in range(desktop.childCount)
         if desktop.getChildAtIndex(i) is not None
         and desktop.getChildAtIndex(i).get_process_id() == int(sys.argv[1])]
json.dump(names, sys.stdout, ensure_ascii=False)
"""


# Sets or inserts text in the program's one text box through AT-SPI's
# editable text, as a screen reader or a dictation tool does:
# set_text.py PID set|insert LENGTH
SET_TEXT = """
import sys
import pyatspi
pid, how, length = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
desktop = pyatspi.Registry.getDesktop(0)
[application] = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)
                 if desktop.getChildAtIndex(i) is not None
                 and desktop.getChildAtIndex(i).get_process_id() == pid]
box = pyatspi.findDescendant(application, lambda each: each.getRole() == pyatspi.ROLE_TEXT)
text = "9" * length
editable = box.queryEditableText()
if how == "set":
    editable.setTextContents(text)
else:
    editable.insertText(0, text, len(text))
"""


class ScreenReaderTest(DesktopTestCase):
    def test_controls_and_message_boxes_read_their_names_and_texts(self):
        with self.desktop() as desktop:
            desktop.start_accessibility_bus()
            desktop.env.update(ENGLISH)
            desktop.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
            program = desktop.start_program()
            window = desktop.wait_main_window()

            tree = read_tree(desktop, program)
            form = next(child for child in tree["children"] if child["name"] == TITLE)
            self.assertEqual(names(form, "push button"), BUTTONS)
            self.assertEqual(sorted(names(form, "label")),
                             sorted(["Upłynęło:", ":00", "Zatrzymane", "Odliczaj               minut"]))
            self.assertEqual(names(form, "panel"), ["Opcje"])
            [text1] = [node for node in nodes(form) if node["role"] == "text"]
            self.assertEqual(text1["name"], "Odliczaj minut")
            self.assertEqual(text1["text"], "20")
            self.assertIn("Odliczaj               minut", text1["labelled_by"])

            # "Ukryj" while stopped asks; the question reads its prompt and
            # its buttons in Polish, whatever the locale.
            desktop.activate(window)
            desktop.click_control(window, "hideButton")
            question = wait_until(lambda: top_level(read_tree(desktop, program), "alert"), RESPONSE_TIMEOUT,
                                  "the question in the accessibility tree")
            self.assertEqual(question["name"], TITLE)
            self.assertEqual(names(question, "label"), [HIDE_QUESTION])
            self.assertEqual(names(question, "push button"), ["Tak", "Nie"])
            dialog = wait_until(desktop.dialog, RESPONSE_TIMEOUT, "the question's window")
            desktop.activate(dialog)
            desktop.key("Escape")
            wait_until(lambda: top_level(read_tree(desktop, program), "alert") is None, RESPONSE_TIMEOUT,
                       "the question to leave the tree")

            # The count, as it runs, is read from the two labels.
            desktop.click_control(window, "restartButton")

            def counting():
                labels = names(read_tree(desktop, program), "label")
                return "0" in labels and any(re.fullmatch(r":(0[1-9]|[1-5]\d|60)", label) for label in labels)
            wait_until(counting, RESPONSE_TIMEOUT, "the minutes and seconds labels to read the running count")

            # The error box of a failed save reads its text and its OK button.
            os.mkdir(os.path.join(desktop.program_dir, "licz.txt"))
            desktop.run("wmctrl", "-c", TITLE)
            error = wait_until(lambda: top_level(read_tree(desktop, program), "alert"), RESPONSE_TIMEOUT,
                               "the error box in the accessibility tree")
            # The box has no icon: its empty icon label is all a reader skips.
            [prompt] = [name for name in names(error, "label") if name]
            self.assertTrue(prompt.startswith(SAVE_FAILED + ": "), prompt)
            self.assertEqual(names(error, "push button"), ["OK"])
            desktop.activate(wait_until(desktop.dialog, RESPONSE_TIMEOUT, "the error box's window"))
            desktop.key("Return")
            self.assertEnded(program)

    def test_the_tray_icons_own_menu_reaches_a_screen_reader_as_it_opens(self):
        # On an XEmbed tray the menu is the program's own. Like every pop-up,
        # it is no child of the application in the tree: a screen reader
        # learns of it from the event of its coming into sight, and reads its
        # entries from there.
        with self.desktop(tray=True) as desktop:
            desktop.start_accessibility_bus()
            desktop.env.update(ENGLISH)
            desktop.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
            desktop.spawn("a11y-menus", sys.executable, MENU_WATCHER)
            wait_until(lambda: "ready" in desktop.log_text("a11y-menus"), STARTUP_TIMEOUT,
                       "the menu watcher to listen")
            program = desktop.start_program()
            window = desktop.wait_main_window()
            read_tree(desktop, program)
            menu = desktop.open_tray_menu(desktop.hide_to_tray(window))

            def read_menu():
                for line in desktop.log_text("a11y-menus").splitlines():
                    if line.startswith("["):
                        entries = [entry for entry in json.loads(line) if entry["role"] != "separator"]
                        if [entry["name"] for entry in entries] == TRAY_MENU_ENTRIES:
                            return entries
                return None
            entries = wait_until(read_menu, RESPONSE_TIMEOUT, "the tray menu's entries read from its event")
            self.assertEqual({entry["role"] for entry in entries}, {"menu item"})
            # Where a reader's review cursor is taken: on the menu's window.
            x, y, width, height = desktop.geometry(menu)
            for entry in entries:
                left, top, entry_width, entry_height = entry["extents"]
                self.assertTrue(x <= left and left + entry_width <= x + width and
                                y <= top and top + entry_height <= y + height, (entry, (x, y, width, height)))
            desktop.choose_in_menu(menu, len(TRAY_MENU_ENTRIES))  # "Koniec"
            self.assertEnded(program)

    def test_one_application_under_the_gtk_theme_and_the_opener_gets_the_users_environment(self):
        # Qt loads its GTK platform theme on these desktops. A user who set
        # the variable that keeps GTK off the bus keeps it for what the
        # program opens.
        cases = [("GNOME", None, "unset"), ("XFCE", None, "unset"), ("GNOME", "0", "0")]
        for current_desktop, users_value, opener_value in cases:
            with self.subTest(desktop=current_desktop, users_value=users_value), \
                    self.desktop(label=f"{current_desktop}-{users_value}") as desktop:
                desktop.start_accessibility_bus()
                desktop.env.update(ENGLISH)
                desktop.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
                desktop.env["XDG_CURRENT_DESKTOP"] = current_desktop
                if users_value is not None:
                    desktop.env["NO_AT_BRIDGE"] = users_value
                # Records, besides the address, what the opener was told of
                # GTK and the accessibility bus.
                with open(os.path.join(desktop.bin, "xdg-open"), "w", encoding="utf-8") as out:
                    out.write("#!/bin/sh\n")
                    out.write(f"printf '%s|%s\\n' \"${{NO_AT_BRIDGE-unset}}\" \"$1\" >> '{desktop.opened_log}'\n")
                program = desktop.start_program()
                window = desktop.wait_main_window()
                read_tree(desktop, program)
                out = desktop.run(sys.executable, "-c", APPLICATIONS_OF, str(program.pid), timeout=STARTUP_TIMEOUT)
                if users_value is None:
                    self.assertEqual(json.loads(out), [TITLE])

                opened = desktop.barrier(window)
                self.assertEqual(opened[-1].split("|")[0], opener_value, opened)
                desktop.run("wmctrl", "-c", TITLE)
                self.assertEnded(program)


class EditableTextTest(DesktopTestCase):
    def test_text_set_past_the_boxs_limit_is_refused_whole_as_a_paste_is(self):
        with self.desktop() as desktop:
            desktop.start_accessibility_bus()
            desktop.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
            program = desktop.start_program()
            desktop.wait_main_window()
            read_tree(desktop, program)

            def box_text():
                [box] = [node for node in nodes(read_tree(desktop, program)) if node["role"] == "text"]
                return box["text"]

            cases = [("set", 40000, "20"), ("set", TARGET_BOX_HOLDS + 1, "20"),
                     ("insert", TARGET_BOX_HOLDS - 1, "20"), ("set", TARGET_BOX_HOLDS, "9" * TARGET_BOX_HOLDS)]
            for how, length, kept in cases:
                with self.subTest(how=how, length=length):
                    desktop.run(sys.executable, "-c", SET_TEXT, str(program.pid), how, str(length),
                                timeout=STARTUP_TIMEOUT)
                    # Read after the call has returned: the program has acted on it.
                    self.assertEqual(len(box_text()), len(kept))
                    self.assertEqual(box_text(), kept)

            desktop.run("wmctrl", "-c", TITLE)
            self.assertEnded(program)


if __name__ == "__main__":
    unittest.main(verbosity=2)
