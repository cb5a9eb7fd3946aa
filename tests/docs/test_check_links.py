"""The link check itself: what it takes for a link, and that a broken one
fails it."""

import os
import subprocess
import sys
import tempfile
import unittest

# Python puts the folder of the script it runs on the path: the checker
# beside it.
import check_links

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_links.py")


class LinkCheckTest(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.TemporaryDirectory()
        self.root = self.tree.name
        for name in ("docs/window.png", "window/reminder_window.cpp", "file with spaces.md"):
            path = os.path.join(self.root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            open(path, "w").close()
        self.write("docs/code.md", "# The code\n\n## The folders\n\n```\n# Not a heading\n```\n\n"
                                   "## How `licz.txt` is saved\n\n## Wayland\n\n## Wayland\n\n"
                                   '<a name="by-hand"></a>\n')

    def tearDown(self):
        self.tree.cleanup()

    def write(self, name, text):
        path = os.path.join(self.root, name)
        with open(path, "w", encoding="utf-8") as page:
            page.write(text)
        return path

    def test_which_links_count_as_broken(self):
        # (page, line, broken?)
        cases = [
            ("README.md", "![Okno](docs/window.png)", False),
            ("README.md", "![Okno](docs/missing.png)", True),
            ("README.md", "[the code](docs/code.md#the-folders)", False),
            ("README.md", "[the code](docs/kod.md#the-folders)", True),
            ("README.md", "[a folder](window/)", False),
            ("README.md", "[a folder](okno/)", True),
            ("README.md", "[a heading](docs/code.md#how-licztxt-is-saved)", False),
            ("README.md", "[another](docs/code.md#wayland-1)", False),
            ("README.md", "[by hand](docs/code.md#by-hand)", False),
            ("README.md", "[capitals](docs/code.md#The-Folders)", False),
            ("README.md", "[no such heading](docs/code.md#the-files)", True),
            ("README.md", "[only in code](docs/code.md#not-a-heading)", True),
            ("README.md", "[too many](docs/code.md#wayland-2)", True),
            ("README.md", "[a line of the file](window/reminder_window.cpp#L10)", False),
            ("README.md", "## The files\n\n[here](#the-files)", False),
            ("README.md", "[here](#the-file)", True),
            ("README.md", '[titled](docs/code.md "The code")', False),
            ("README.md", "[spaces](<file with spaces.md>)", False),
            ("README.md", "[escaped](file%20with%20spaces.md)", False),
            ("README.md", "[root-relative](/docs/code.md)", False),
            ("README.md", "[outside](../elsewhere.md)", True),
            ("README.md", "[web](https://example.org/x.md) [mail](mailto:a@example.org)", False),
            ("README.md", "[ref]: docs/missing.md", True),
            ("README.md", '<img src="docs/missing.png" alt="">', True),
            ("README.md", "two on a line: [a](docs/code.md) and [b](docs/none.md)", True),
            ("README.md", "in code: `[a](docs/none.md)`", False),
            ("README.md", "```\n[a](docs/none.md)\n```", False),
            ("docs/page.md", "[back](../README.md) [sibling](code.md)", False),
            ("docs/page.md", "[the window](../window/reminder_window.cpp)", False),
            ("docs/page.md", "[wrong base](docs/code.md)", True),
        ]
        self.write("README.md", "")
        for page, line, broken in cases:
            with self.subTest(page=page, line=line):
                path = self.write(page, f"# A page\n\n{line}\n")
                found = check_links.broken_links(path, self.root)
                self.assertEqual(bool(found), broken, found)

    def test_the_command_fails_and_names_the_page_and_line_of_a_broken_link(self):
        self.write("README.md", "# A page\n\n![Okno](docs/window.png)\n")
        self.write("docs/code.md", "# Code\n\nSee [the files](files.md).\n")
        run = subprocess.run([sys.executable, CHECKER, self.root], capture_output=True, text=True)
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        self.assertIn(os.path.join("docs", "code.md") + ":3: broken link: files.md", run.stdout)

        self.write("docs/files.md", "# Files\n")
        run = subprocess.run([sys.executable, CHECKER, self.root], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)


if __name__ == "__main__":
    unittest.main()
