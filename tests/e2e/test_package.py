"""The portable package: laid out by `cmake --install` and by CPack's
tarball, started from a folder elsewhere through its desktop entry, closed
through the window manager, and keeping its file beside itself."""

import os
import shlex
import subprocess
import tarfile
import tempfile
import unittest

from desktop import TITLE, DesktopTestCase, Program, wait_until

PROGRAM = "vizozedidorizar"
ENTRY = PROGRAM + ".desktop"
# What a program folder holds before the program first runs.
PACKAGE_FILES = {PROGRAM, "libzadarid_alert_sound.so", "wycie.wav", PROGRAM + ".png", ENTRY}


def build_dir():
    path = os.environ.get("ZADARID_BUILD_DIR")
    if not path or not os.path.isfile(os.path.join(path, "CPackConfig.cmake")):
        raise RuntimeError(f"ZADARID_BUILD_DIR must name a configured build folder (got {path!r})")
    return path


def run(*args):
    result = subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=240)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(args)} failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    return result.stdout


def install(target):
    run("cmake", "--install", build_dir(), "--prefix", target)
    return target


def unpack_tarball(target):
    packing = os.path.join(os.path.dirname(target), "cpack")
    run("cpack", "-G", "TGZ", "--config", os.path.join(build_dir(), "CPackConfig.cmake"), "-B", packing)
    tarballs = [name for name in os.listdir(packing) if name.endswith(".tar.gz")]
    if len(tarballs) != 1:
        raise AssertionError(f"expected one tarball, found {tarballs}")
    os.makedirs(target)
    with tarfile.open(os.path.join(packing, tarballs[0])) as tarball:
        if hasattr(tarfile, "tar_filter"):
            tarball.extractall(target, filter="tar")
        else:
            tarball.extractall(target)
    # The tarball holds one folder, the program folder.
    folders = os.listdir(target)
    if len(folders) != 1:
        raise AssertionError(f"the tarball should hold one folder, not {folders}")
    return os.path.join(target, folders[0])


def desktop_entry(path):
    values = {}
    with open(path, encoding="utf-8") as entry:
        lines = entry.read().splitlines()
    assert lines[0] == "[Desktop Entry]", lines
    for line in lines[1:]:
        key, _, value = line.partition("=")
        values[key] = value
    return values


def mapped_files(pid):
    with open(f"/proc/{pid}/maps", encoding="utf-8", errors="replace") as maps:
        return {line.split(None, 5)[5].strip() for line in maps if len(line.split(None, 5)) == 6}


class PackageTest(DesktopTestCase):
    def check_program_folder(self, folder, icon_named):
        self.assertEqual(set(os.listdir(folder)), PACKAGE_FILES)
        program = os.path.join(folder, PROGRAM)
        self.assertTrue(os.access(program, os.X_OK))
        # Qt and everything else come from the system: no run path pointing
        # into the build tree or next to wherever the folder is unpacked.
        for binary in (program, os.path.join(folder, "libzadarid_alert_sound.so")):
            dynamic = run("readelf", "-d", binary)
            self.assertNotIn("RPATH", dynamic, binary)
            self.assertNotIn("RUNPATH", dynamic, binary)
            self.assertNotIn("not found", run("ldd", binary), binary)

        entry = desktop_entry(os.path.join(folder, ENTRY))
        self.assertEqual(entry["Type"], "Application")
        self.assertEqual(entry["Name"], TITLE)
        if icon_named:
            self.assertEqual(entry["Icon"], os.path.join(folder, PROGRAM + ".png"))
        else:
            self.assertNotIn("Icon", entry)
        with open(os.path.join(folder, PROGRAM + ".png"), "rb") as icon:
            self.assertEqual(icon.read(8), b"\x89PNG\r\n\x1a\n")
        return entry

    def start_from_entry(self, desktop, entry, entry_path):
        """Runs the entry's command as a launcher does, %k being the entry's
        own path, from a working folder that is not the program folder."""
        args = [entry_path if arg == "%k" else arg for arg in shlex.split(entry["Exec"])]
        process = desktop.spawn("program", *args)
        desktop.program = Program(process, os.path.join(desktop.logs, "program.log"))
        return desktop.program

    def test_package_runs_from_its_folder_and_keeps_its_file_there(self):
        layouts = [
            ("install", install, True),
            ("tarball", unpack_tarball, False),
        ]
        for label, lay_out, icon_named in layouts:
            with self.subTest(layout=label), tempfile.TemporaryDirectory(prefix="zadarid-package-") as scratch:
                # A space and Polish letters: the entry's command must quote
                # the folder it finds itself in.
                folder = lay_out(os.path.join(scratch, "moje programy", "Zadarid żółw"))
                entry = self.check_program_folder(folder, icon_named)
                with self.desktop(label=label) as desktop:
                    program = self.start_from_entry(desktop, entry, os.path.join(folder, ENTRY))
                    window = desktop.wait_main_window()
                    # The entry's shell gives way to the program.
                    self.assertEqual(desktop.prop_numbers(window, "_NET_WM_PID"), [program.pid])
                    # Desktops match the window to the entry by the first
                    # half of WM_CLASS; one with no entry shows the second.
                    self.assertEqual(desktop.wm_class(window), (entry["StartupWMClass"], TITLE))
                    desktop.wait_painted(window)
                    # A countdown loads the sound player: the one beside the
                    # program, not the build's.
                    desktop.click_control(window, "restartButton")
                    module = os.path.join(folder, "libzadarid_alert_sound.so")
                    wait_until(lambda: module in mapped_files(program.pid), 10, "the sound player to load")
                    self.assertEqual([path for path in mapped_files(program.pid) if "zadarid_alert_sound" in path],
                                     [module])
                    desktop.run("wmctrl", "-c", TITLE)
                    self.assertEnded(program)
                    with open(os.path.join(folder, "licz.txt"), "rb") as saved:
                        self.assertEqual(saved.read(), b" 20 \r\n")
                    self.assertFalse(os.path.exists(os.path.join(desktop.root, "licz.txt")))
                    self.assertEqual(set(os.listdir(folder)), PACKAGE_FILES | {"licz.txt"})


if __name__ == "__main__":
    unittest.main()
