"""Installing for a user: scripts/install.sh into a private home, the menu's
entry started through the desktops' real launchers from an unrelated folder,
the autostart entry through dex, installing again over the user's files, and
scripts/uninstall.sh."""

import hashlib
import os
import shutil
import subprocess
import tempfile
import unittest

from desktop import RESPONSE_TIMEOUT, TITLE, DesktopTestCase, wait_until

SOURCES = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PROGRAM = "vizozedidorizar"
ENTRY = PROGRAM + ".desktop"
METAINFO = "example.harnox.vizozedidorizar.metainfo.xml"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# Every character that an Exec line must quote or escape,
# a % that GLib looks up before unescaping, and Polish letters.
ODD_FOLDER = os.path.join("moje programy", 'Zadarid "żółw" $HOME `x` \\ 100% ;#\'')
USER_FILES = {
    "licz.txt": b"37\r\n",
    "go.txt": b"https://trelk.example/\n",
    "pol.txt": b"ref-1\n",
    "pol2.txt": b"ref-2\n",
}
# dex reads Exec lines by a rule of its own, which fails on a quote and
# misreads a backslash, $, ` and %% (docs/package.md): its folder has only
# blanks and Polish letters.
DEX_FOLDER = os.path.join("moje programy", "Zadarid żółw")
# Launchers of a desktop entry, each as the desktops that use them run it:
# the first of the program names present is used. kstart, as Plasma's menu,
# finds the entry by its id in the menu's folders.
LAUNCHERS = {
    "glib": (("gio",), lambda tool, entry: [tool, "launch", entry]),
    "kio": (("kioclient6", "kioclient5", "kioclient"), lambda tool, entry: [tool, "exec", entry]),
    "kstart": (("kstart6", "kstart5", "kstart"), lambda tool, entry: [tool, "--application", PROGRAM]),
    "exo": (("exo-open",), lambda tool, entry: [tool, entry]),
}

# KDE's launchers find an entry by its id through the applications menu,
# which Plasma 6 reads as plasma-applications.menu: its session sets the
# prefix, and without it kstart finds no entry at all.
PLASMA_LAUNCHERS = ("kio", "kstart")
PLASMA_MENU = "/etc/xdg/menus/plasma-applications.menu"


def plasma_session():
    return {"XDG_MENU_PREFIX": "plasma-"} if os.path.exists(PLASMA_MENU) else {}


def build_dir():
    path = os.environ.get("ZADARID_BUILD_DIR")
    if not path or not os.path.isfile(os.path.join(path, "cmake_install.cmake")):
        raise RuntimeError(f"ZADARID_BUILD_DIR must name a built folder (got {path!r})")
    return path


def xdg_folders(home):
    return {
        "HOME": home,
        "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
    }


def run(args, env, cwd):
    result = subprocess.run(args, env=env, cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                            timeout=240)
    if result.returncode != 0:
        raise AssertionError(f"{args} failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    return result.stdout


def install(env, folder, *options):
    """The real scripts/install.sh, from the test's build, from a working
    folder of its own."""
    elsewhere = tempfile.mkdtemp(dir=env["HOME"], prefix="elsewhere-")
    return run([os.path.join(SOURCES, "scripts", "install.sh"), "--built", build_dir(), "--dir", folder, *options],
               env, elsewhere)


def uninstall(env, folder, *options):
    return run([os.path.join(SOURCES, "scripts", "uninstall.sh"), "--dir", folder, *options], env, env["HOME"])


def read(path):
    with open(path, "rb") as source:
        return source.read()


def write(path, content):
    with open(path, "wb") as target:
        target.write(content)


def digest(path):
    return hashlib.sha256(read(path)).hexdigest()


def entries(env):
    return {
        "menu": os.path.join(env["XDG_DATA_HOME"], "applications", ENTRY),
        "autostart": os.path.join(env["XDG_CONFIG_HOME"], "autostart", ENTRY),
    }


def theme_icons(env):
    hicolor = os.path.join(env["XDG_DATA_HOME"], "icons", "hicolor")
    return [os.path.join(hicolor, f"{size}x{size}", "apps", PROGRAM + ".png") for size in ICON_SIZES] + \
        [os.path.join(hicolor, "scalable", "apps", PROGRAM + ".svg")]


class InstallTest(DesktopTestCase):
    def start_through(self, desktop, command, folder):
        """Starts the installed program with command from an unrelated working
        folder, checks that the window is the installed program's and that its
        files are the installed folder's, and closes it."""
        write(os.path.join(folder, "licz.txt"), b"37\r\n")
        elsewhere = tempfile.mkdtemp(dir=desktop.root, prefix="elsewhere-")
        desktop.spawn("launcher", *command, cwd=elsewhere)
        window = desktop.wait_main_window()
        pid = desktop.prop_numbers(window, "_NET_WM_PID")[0]
        self.assertEqual(os.readlink(f"/proc/{pid}/exe"), os.path.join(folder, PROGRAM))
        self.assertEqual(os.readlink(f"/proc/{pid}/cwd"), elsewhere)
        desktop.wait_painted(window)
        desktop.run("wmctrl", "-c", TITLE)
        wait_until(lambda: read(os.path.join(folder, "licz.txt")) == b" 37 \r\n", RESPONSE_TIMEOUT,
                   "the minutes saved in the installed folder")
        wait_until(lambda: desktop.main_window(visible_only=False) is None, RESPONSE_TIMEOUT, "the window to go")
        self.assertEqual(os.listdir(elsewhere), [])

    def install_in_desktop(self, desktop, *options, name=ODD_FOLDER):
        folder = os.path.join(desktop.home, name)
        install(desktop.env, folder, *options)
        return folder

    def check_launcher(self, name):
        names, command = LAUNCHERS[name]
        tool = next((found for found in map(shutil.which, names) if found), None)
        if tool is None:
            self.skipTest(f"none of {', '.join(names)} on this machine")
        with self.desktop(label=name) as desktop:
            if name in PLASMA_LAUNCHERS:
                desktop.env.update(plasma_session())
            folder = self.install_in_desktop(desktop)
            self.start_through(desktop, command(tool, entries(desktop.env)["menu"]), folder)

    def test_menu_entry_through_glib(self):
        self.check_launcher("glib")

    def test_menu_entry_through_kio(self):
        self.check_launcher("kio")

    def test_menu_entry_through_kstart(self):
        self.check_launcher("kstart")

    def test_menu_entry_through_exo(self):
        self.check_launcher("exo")

    def test_autostart_entry_through_dex(self):
        if not shutil.which("dex"):
            self.skipTest("dex is not on this machine")
        with self.desktop() as desktop:
            folder = self.install_in_desktop(desktop, "--autostart", name=DEX_FOLDER)
            autostart = os.path.dirname(entries(desktop.env)["autostart"])
            self.start_through(desktop, ["dex", "--autostart", "--search-paths", autostart], folder)


class ReinstallTest(unittest.TestCase):
    """Installing over an installed folder and uninstalling: no display."""

    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="zadarid-install-")
        self.addCleanup(shutil.rmtree, self.home)
        self.env = {**os.environ, **xdg_folders(self.home)}
        self.folder = os.path.join(self.home, ODD_FOLDER)

    def path(self, name):
        return os.path.join(self.folder, name)

    def test_entries_and_description_are_valid(self):
        """desktop-file-validate on each entry written, appstreamcli on the
        description: neither may report an error or a warning."""
        for tool in ("desktop-file-validate", "appstreamcli"):
            if not shutil.which(tool):
                self.skipTest(f"{tool} is not on this machine")
        for name in (ODD_FOLDER, "Zadarid"):
            with self.subTest(folder=name):
                install(self.env, os.path.join(self.home, name), "--autostart")
                for path in entries(self.env).values():
                    self.assertEqual(run(["desktop-file-validate", path], self.env, self.home).strip(), "", path)
                run(["appstreamcli", "validate", "--no-net",
                     os.path.join(self.env["XDG_DATA_HOME"], "metainfo", METAINFO)], self.env, self.home)

    def test_installing_again_keeps_the_users_files_and_updates_the_program(self):
        own_sound = b"RIFF\x24\x00\x00\x00WAVE" + bytes(range(32))
        cases = [
            # (the user's sound before installing again, the sound after)
            ("own", own_sound, own_sound),
            ("shipped", None, "shipped"),
            ("deleted", "delete", "shipped"),
        ]
        for label, sound_before, sound_after in cases:
            with self.subTest(sound=label):
                install(self.env, self.folder, "--autostart")
                shipped_sound = read(self.path("wycie.wav"))
                for name, content in USER_FILES.items():
                    write(self.path(name), content)
                if sound_before == "delete":
                    os.remove(self.path("wycie.wav"))
                elif sound_before is not None:
                    write(self.path("wycie.wav"), sound_before)
                # What an update brings differs from what is installed.
                write(self.path(PROGRAM), b"an older program")
                write(self.path("libzadarid_alert_sound.so"), b"an older module")
                install(self.env, self.folder)
                for name, content in USER_FILES.items():
                    self.assertEqual(read(self.path(name)), content, name)
                expected_sound = shipped_sound if sound_after == "shipped" else sound_after
                self.assertEqual(read(self.path("wycie.wav")), expected_sound)
                for name in (PROGRAM, "libzadarid_alert_sound.so"):
                    self.assertEqual(read(self.path(name))[:4], b"\x7fELF", name)
                self.assertTrue(os.access(self.path(PROGRAM), os.X_OK))
                # The start at login chosen before stays chosen.
                self.assertTrue(os.path.exists(entries(self.env)["autostart"]))
                uninstall(self.env, self.folder, "--purge")

    def test_uninstall_keeps_the_users_files_unless_purged(self):
        install(self.env, self.folder, "--autostart")
        for name, content in USER_FILES.items():
            write(self.path(name), content)
        put_elsewhere = [*entries(self.env).values(), *theme_icons(self.env),
                         os.path.join(self.env["XDG_DATA_HOME"], "metainfo", METAINFO)]
        for path in put_elsewhere:
            self.assertTrue(os.path.isfile(path), path)

        uninstall(self.env, self.folder)
        for path in put_elsewhere:
            self.assertFalse(os.path.exists(path), path)
        # The shipped sound goes with the program; the user's files stay.
        self.assertEqual(set(os.listdir(self.folder)), set(USER_FILES))
        for name, content in USER_FILES.items():
            self.assertEqual(read(self.path(name)), content, name)

        install(self.env, self.folder)
        write(self.path("wycie.wav"), b"the user's own sound")
        uninstall(self.env, self.folder)
        self.assertEqual(set(os.listdir(self.folder)), set(USER_FILES) | {"wycie.wav"})

        install(self.env, self.folder)
        uninstall(self.env, self.folder, "--purge")
        self.assertFalse(os.path.exists(self.folder))
        # The folder around it was the user's before the install.
        self.assertTrue(os.path.isdir(os.path.dirname(self.folder)))

    def test_uninstalling_one_copy_leaves_another_copys_entry(self):
        other = os.path.join(self.home, "druga kopia")
        install(self.env, self.folder)
        install(self.env, other)
        uninstall(self.env, self.folder, "--purge")
        menu = entries(self.env)["menu"]
        self.assertIn(os.path.join(other, PROGRAM), read(menu).decode())
        self.assertTrue(all(os.path.exists(icon) for icon in theme_icons(self.env)))


if __name__ == "__main__":
    unittest.main()
