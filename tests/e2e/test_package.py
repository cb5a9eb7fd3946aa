"""The portable package: laid out by `cmake --install` and by CPack's
tarball, put in the menu by its add-to-menu.sh, started from there by GLib's
launcher in a folder elsewhere, closed through the window manager, and
keeping its file beside itself."""

import os
import subprocess
import tarfile
import tempfile
import unittest

from desktop import RESPONSE_TIMEOUT, TITLE, DesktopTestCase, wait_until

PROGRAM = "vizozedidorizar"
# What a program folder holds before the program first runs.
PACKAGE_FILES = {PROGRAM, "libzadarid_alert_sound.so", "wycie.wav", "add-to-menu.sh",
                 "example.harnox.vizozedidorizar.metainfo.xml", "icons"}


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


def mapped_files(pid):
    with open(f"/proc/{pid}/maps", encoding="utf-8", errors="replace") as maps:
        return {line.split(None, 5)[5].strip() for line in maps if len(line.split(None, 5)) == 6}


class PackageTest(DesktopTestCase):
    def check_program_folder(self, folder):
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
        with open(os.path.join(folder, "icons", "hicolor", "48x48", "apps", PROGRAM + ".png"), "rb") as icon:
            self.assertEqual(icon.read(8), b"\x89PNG\r\n\x1a\n")

    def add_to_menu(self, desktop, folder):
        """The folder's own add-to-menu.sh, as a user runs it after unpacking;
        returns the entry it wrote."""
        result = subprocess.run([os.path.join(folder, "add-to-menu.sh")], env=desktop.env, cwd=desktop.home,
                                stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        entry = os.path.join(desktop.env["XDG_DATA_HOME"], "applications", PROGRAM + ".desktop")
        self.assertEqual(run("desktop-file-validate", entry).strip(), "")
        return entry

    def start_from_entry(self, desktop, entry):
        """Starts the entry as GLib's launcher does, from a working folder
        that is not the program folder; returns the program's process id."""
        elsewhere = tempfile.mkdtemp(dir=desktop.root, prefix="elsewhere-")
        desktop.spawn("launcher", "gio", "launch", entry, cwd=elsewhere)
        window = desktop.wait_main_window()
        return window, desktop.prop_numbers(window, "_NET_WM_PID")[0]

    def test_package_runs_from_its_folder_and_keeps_its_file_there(self):
        layouts = [
            ("install", install),
            ("tarball", unpack_tarball),
        ]
        for label, lay_out in layouts:
            with self.subTest(layout=label), tempfile.TemporaryDirectory(prefix="zadarid-package-") as scratch:
                # A space and Polish letters: the entry's command must quote
                # the folder it names.
                folder = lay_out(os.path.join(scratch, "moje programy", "Zadarid żółw"))
                self.check_program_folder(folder)
                with self.desktop(label=label) as desktop:
                    entry = self.add_to_menu(desktop, folder)
                    window, pid = self.start_from_entry(desktop, entry)
                    self.assertEqual(os.readlink(f"/proc/{pid}/exe"), os.path.join(folder, PROGRAM))
                    # Desktops match the window to the entry by the first
                    # half of WM_CLASS; one with no entry shows the second.
                    self.assertEqual(desktop.wm_class(window), (PROGRAM, TITLE))
                    with open(entry, encoding="utf-8") as text:
                        self.assertIn(f"StartupWMClass={PROGRAM}\n", text.read())
                    desktop.wait_painted(window)
                    # A countdown loads the sound player: the one beside the
                    # program, not the build's.
                    desktop.click_control(window, "restartButton")
                    module = os.path.join(folder, "libzadarid_alert_sound.so")
                    wait_until(lambda: module in mapped_files(pid), RESPONSE_TIMEOUT, "the sound player to load")
                    self.assertEqual([path for path in mapped_files(pid) if "zadarid_alert_sound" in path],
                                     [module])
                    desktop.run("wmctrl", "-c", TITLE)
                    saved = os.path.join(folder, "licz.txt")
                    wait_until(lambda: os.path.exists(saved), RESPONSE_TIMEOUT, "the minutes saved beside the program")
                    wait_until(lambda: desktop.main_window(visible_only=False) is None, RESPONSE_TIMEOUT,
                               "the window to go")
                    with open(saved, "rb") as minutes:
                        self.assertEqual(minutes.read(), b" 20 \r\n")
                    self.assertFalse(os.path.exists(os.path.join(desktop.root, "licz.txt")))
                    self.assertEqual(set(os.listdir(folder)), PACKAGE_FILES | {"licz.txt"})


if __name__ == "__main__":
    unittest.main()
