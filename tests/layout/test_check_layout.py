"""The layout check itself: the fixture's faults are found, each by its own
rule, and the fixture without them passes."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

# Python puts the folder of the script it runs on the path: the checker
# beside it.
import check_layout

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "check_layout.py")
FIXTURE = os.path.join(HERE, "fixture")


def run_checker(root):
    return subprocess.run([sys.executable, "-B", CHECKER, root], capture_output=True, text=True)


class LayoutCheckTest(unittest.TestCase):
    def test_the_fixture_fails_on_each_fault_and_nothing_else(self):
        result = run_checker(FIXTURE)
        self.assertEqual(result.returncode, 1, result.stdout)
        places = sorted(line.split(": ")[0] for line in result.stdout.splitlines()[:-1])
        self.assertEqual(places, [
            "countdown/countdown_clock.cpp:3",      # up a floor
            "gadgets/gadget.cpp",                   # a folder without a floor
            "links/web_links.h:3",                  # out of its folder
            "process/posix/module_function.cpp:4",  # another folder's private header
            "window_manager/x11/task_list.cpp",     # a platform piece without its fallback
        ])

    def test_the_fixture_passes_once_its_faults_are_gone(self):
        with tempfile.TemporaryDirectory() as tree:
            root = os.path.join(tree, "fixture")
            shutil.copytree(FIXTURE, root)
            shutil.rmtree(os.path.join(root, "gadgets"))
            os.makedirs(os.path.join(root, "window_manager", "plain"))
            open(os.path.join(root, "window_manager", "plain", "task_list.cpp"), "w").close()
            for name, faulty in [("process/posix/module_function.cpp", "files/posix/"),
                                 ("countdown/countdown_clock.cpp", "window/"),
                                 ("links/web_links.h", "../")]:
                path = os.path.join(root, name)
                with open(path) as source:
                    kept = [line for line in source if faulty not in line]
                with open(path, "w") as source:
                    source.writelines(kept)
            result = run_checker(root)
            self.assertEqual((result.returncode, result.stdout), (0, ""))

    def test_build_folders_are_skipped_also_while_they_are_configured(self):
        # A compiler check's source in a folder of no floor: a fault, unless
        # the folder is a build folder, configured or still configuring.
        for marker in ["CMakeCache.txt", "CMakeFiles/"]:
            with self.subTest(marker=marker), tempfile.TemporaryDirectory() as root:
                probe = os.path.join(root, "build-other", "CMakeFiles", "3.31.6", "CompilerIdCXX")
                os.makedirs(probe)
                open(os.path.join(probe, "CMakeCXXCompilerId.cpp"), "w").close()
                if not marker.endswith("/"):
                    open(os.path.join(root, "build-other", marker), "w").close()
                result = run_checker(root)
                self.assertEqual((result.returncode, result.stdout), (0, ""))

    def test_which_includes_break_a_boundary(self):
        # (the including file's folder, the include, broken?)
        cases = [
            ("window", "countdown/countdown_clock.h", False),
            ("countdown", "window/reminder_window.h", True),
            ("countdown", "files/program_files.h", False),     # sideways, on its floor
            ("desktop", "window_manager/window_frame.h", False),
            ("window_manager", "desktop/qt_tray_icon.h", True),
            ("process", "files/posix/file_descriptor.h", True),
            ("process", "posix_io/file_descriptor.h", False),
            ("files", "posix/save_reasons.h", False),          # its own platform folder
            ("window_manager", "x11/xcb_properties.h", False),
            ("app", "window_manager/x11/xcb_properties.h", True),
            ("files", "../process/session.h", True),
            ("services", "numbers/number_text.h", False),
            ("numbers", "files/text_file.h", True),
        ]
        for folder, included, broken in cases:
            with self.subTest(folder=folder, included=included):
                self.assertEqual(check_layout.include_fault(folder, included) is not None, broken)


if __name__ == "__main__":
    unittest.main()
