"""The program at its user's process limit: run as a user of the test's own,
whose limit (RLIMIT_NPROC) leaves no room for another thread, a link button
and the alert each do without what needs one, and the program goes on."""

import os
import pwd
import shutil
import subprocess
import unittest

from desktop import RESPONSE_TIMEOUT, TITLE, DesktopTestCase, wait_until
from desktop.steps import answer


def tasks_of_uid(uid):
    """How many processes and threads run with uid as their real user id,
    as the kernel counts them against the process limit."""
    count = 0
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            for task in os.listdir(f"/proc/{entry}/task"):
                with open(f"/proc/{entry}/task/{task}/status", encoding="ascii") as status:
                    for line in status:
                        if line.startswith("Uid:"):
                            count += int(line.split()[1]) == uid
                            break
        except OSError:
            continue
    return count


def settled_count(pid, uid):
    """The uid's count once the program is alone and idle: no process of its
    own running, and no thread of its own but the main one (threads it makes
    itself bear its name; the libraries' ones have names of their own)."""
    try:
        names = []
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/comm", encoding="utf-8") as comm:
                names.append(comm.read())
        with open(f"/proc/{pid}/comm", encoding="utf-8") as comm:
            main_name = comm.read()
    except OSError:
        return None
    count = tasks_of_uid(uid)
    return count if names.count(main_name) == 1 and count == len(names) else None


# The kernel's fixed number for the machine's own PID namespace.
MACHINE_PID_NAMESPACE = 0xEFFFFFFC


def first_uid_to_try():
    """The kernel counts a user id's processes against its limit in every
    PID namespace, but a run in a namespace below the machine's sees none of
    the processes above it: the release tested in its root
    (scripts/test-other-release.sh) at the same time as the machine's own.
    A namespace other than the machine's takes ids the machine's never
    does, a block by its own number; runs in one namespace see each other's
    processes and pick other ids."""
    namespace = os.stat("/proc/self/ns/pid").st_ino
    block = 0 if namespace == MACHINE_PID_NAMESPACE else 1 + namespace % 4
    return 60000 + 1000 * block + os.getpid() % 500


def unused_uid():
    """A user id that no account names and no process runs as."""
    named = {entry.pw_uid for entry in pwd.getpwall()}
    first = first_uid_to_try()
    return next(uid for uid in range(first, first + 500) if uid not in named and tasks_of_uid(uid) == 0)


def as_user(uid):
    return ("setpriv", f"--reuid={uid}", f"--regid={uid}", "--clear-groups", "--")


def limit_processes(pid, uid, count):
    """Lowers the program's process limit as its own user may, which needs
    no privilege that a container may have taken from root."""
    subprocess.run([*as_user(uid), "prlimit", f"--pid={pid}", f"--nproc={count}:{count}"], check=True)


class ProcessLimitTest(DesktopTestCase):
    def setUp(self):
        if os.geteuid() != 0:
            self.skipTest("needs root to run the program as a user of the test's own")
        for tool in ("setpriv", "prlimit"):
            if not shutil.which(tool):
                self.skipTest(f"needs {tool} (util-linux)")

    def start_as(self, desktop, uid):
        """Starts the program as uid, in a home and program folder of that
        user's; the session bus, another user's, stays out of its reach."""
        os.chmod(desktop.root, 0o711)
        home = os.path.join(desktop.root, "user-home")
        os.mkdir(home, 0o700)
        for folder in (home, desktop.program_dir):
            os.chown(folder, uid, uid)
        with open(desktop.opened_log, "w", encoding="utf-8"):
            pass
        os.chmod(desktop.opened_log, 0o666)
        program = desktop.start_program(
            launcher=as_user(uid),
            env={"HOME": home, "XDG_RUNTIME_DIR": home, "XDG_CONFIG_HOME": home, "XDG_CACHE_HOME": home,
                 "XDG_DATA_HOME": home, "DBUS_SESSION_BUS_ADDRESS": f"unix:path={desktop.root}/no-bus"})
        return program, desktop.wait_main_window()

    def test_with_no_thread_to_spare_a_link_and_the_alert_fail_alone_and_the_target_is_saved(self):
        uid = unused_uid()
        with self.desktop() as desktop:
            program, window = self.start_as(desktop, uid)
            desktop.set_target(window, "0")
            opened = len(desktop.opened())
            settled = wait_until(lambda: settled_count(program.pid, uid), RESPONSE_TIMEOUT, "the program to be idle")

            # Room for the opener's process, none for a thread beside it.
            limit_processes(program.pid, uid, settled + 1)
            desktop.click_control(window, "firstSiteButton")
            answer(desktop, "Return", "the opener's error box")
            self.assertEqual(len(desktop.opened()), opened, "a page was opened")

            # No room at all: the alert comes silent.
            wait_until(lambda: settled_count(program.pid, uid) == settled, RESPONSE_TIMEOUT,
                       "the opener's waiter to end")
            limit_processes(program.pid, uid, settled)
            desktop.activate(window)
            desktop.click_control(window, "restartButton")
            answer(desktop, "Escape")

            desktop.run("wmctrl", "-c", TITLE)
            self.assertEnded(program)
            self.assertEqual(desktop.read_file("licz.txt"), b" 0 \r\n")


if __name__ == "__main__":
    unittest.main(verbosity=2)
