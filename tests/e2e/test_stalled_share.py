"""The program's files on a share that stops answering (a FUSE file system of
the test's own, as sshfs or a desktop's share would be): the window goes on,
the alert asks its question, what waits on the share acts once it answers,
and the program's end saves what was typed."""

import os
import shutil
import signal
import subprocess
import tempfile
import unittest

from desktop import RESPONSE_TIMEOUT, STARTUP_TIMEOUT, DesktopTestCase, required_path, wait_until
from desktop.steps import answer

ALERT_ADDRESS = "http://trelk.example/odswiez"
SECOND_SITE = "http://pelmirov.example/pages/index.php?refid=share-id"
SIGN_UP = "http://trelk.example/?refid="


def mount_points():
    with open("/proc/self/mountinfo", encoding="utf-8") as mounts:
        return [line.split()[4] for line in mounts]


class StalledShare:
    """A folder shown through the test's FUSE file system; while stalled,
    every look at it waits, as on a share whose server went quiet. Never
    looked at by the test itself while stalled."""

    def __init__(self, files):
        program = os.environ.get("ZADARID_STALLING_SHARE")
        if not program:
            raise unittest.SkipTest("the test's FUSE file system was not built: libfuse3-dev is missing")
        if not os.path.exists("/dev/fuse") or not shutil.which("fusermount3"):
            raise unittest.SkipTest("FUSE cannot mount here: /dev/fuse or fusermount3 is missing")
        self.root = tempfile.mkdtemp(prefix="zadarid-share-")
        shown = os.path.join(self.root, "shown")
        os.mkdir(shown)
        for name, content in files.items():
            with open(os.path.join(shown, name), "wb") as out:
                out.write(content)
        self.flag = os.path.join(self.root, "stalled")
        self.mount_point = os.path.join(self.root, "share")
        os.mkdir(self.mount_point)
        self.log = open(os.path.join(self.root, "share.log"), "w+", encoding="utf-8")
        self.process = subprocess.Popen([required_path("ZADARID_STALLING_SHARE"), shown, self.flag, self.mount_point],
                                        stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT,
                                        start_new_session=True)
        try:
            wait_until(lambda: self.mount_point in mount_points() or self.process.poll() is not None, RESPONSE_TIMEOUT,
                       "the share to mount")
        except BaseException:
            self.close()
            raise
        if self.process.poll() is not None:
            self.log.seek(0)
            reason = self.log.read().strip()
            self.close()
            raise unittest.SkipTest(f"FUSE cannot mount here: {reason}")

    def path(self, name):
        return os.path.join(self.mount_point, name)

    def stall(self):
        with open(self.flag, "w", encoding="utf-8"):
            pass

    def answer(self):
        if os.path.exists(self.flag):
            os.remove(self.flag)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def close(self):
        # Answered first, so that nothing waiting on the share is left
        # waiting when the desktop's processes are ended.
        self.answer()
        if self.process.poll() is None and self.mount_point in mount_points():
            subprocess.run(["fusermount3", "-u", self.mount_point], capture_output=True, timeout=STARTUP_TIMEOUT)
        try:
            self.process.wait(timeout=RESPONSE_TIMEOUT)
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait(timeout=RESPONSE_TIMEOUT)
            subprocess.run(["fusermount3", "-u", "-z", self.mount_point], capture_output=True, timeout=STARTUP_TIMEOUT)
        self.log.close()
        shutil.rmtree(self.root, ignore_errors=True)


class StalledShareTest(DesktopTestCase):
    def test_the_window_and_the_alert_go_on_while_the_share_waits_and_the_end_saves(self):
        sound = required_path("ZADARID_ALERT_SOUND")
        with open(sound, "rb") as source:
            files = {"wycie.wav": source.read(), "go.txt": (ALERT_ADDRESS + "\r\n").encode(),
                     "pol.txt": b"share-id\r\n", "pol2.txt": b"share-id2\r\n"}
        with self.desktop() as desktop, StalledShare(files) as share:
            for name in files:
                os.symlink(share.path(name), os.path.join(desktop.program_dir, name))
            program = desktop.start_program()
            window = desktop.wait_main_window()
            desktop.set_target(window, "0")

            # The share stops answering before the alert: its sound file
            # waits, the question comes all the same.
            share.stall()
            desktop.click_control(window, "restartButton")
            answer(desktop, "Return")

            # "Tak" waits for go.txt; the window answers meanwhile, and a
            # link clicked twice waits for its id.
            desktop.set_target(window, "7")
            desktop.click_control(window, "secondSiteButton")
            desktop.click_control(window, "secondSiteButton")
            opened = desktop.barrier(window)
            self.assertNotIn(ALERT_ADDRESS, opened)
            self.assertNotIn(SECOND_SITE, opened)

            # Once the share answers, the alert's page and the link's open,
            # the link once.
            share.answer()
            wait_until(lambda: {ALERT_ADDRESS, SECOND_SITE} <= set(desktop.opened()), RESPONSE_TIMEOUT,
                       "the alert's page and the second site to open")
            opened = desktop.barrier(window)
            self.assertEqual(opened.count(ALERT_ADDRESS), 1, opened)
            self.assertEqual(opened.count(SECOND_SITE), 1, opened)

            # Ended while a link's id waits on the share: the target is
            # saved and the window goes; the page never opens.
            share.stall()
            desktop.click_control(window, "signUpButton")
            desktop.barrier(window)
            os.kill(program.pid, signal.SIGTERM)
            wait_until(lambda: desktop.read_file("licz.txt") == b" 7 \r\n", RESPONSE_TIMEOUT, "the target to be saved")
            wait_until(lambda: desktop.main_window(visible_only=False) is None, RESPONSE_TIMEOUT, "the window to go")
            # The thread still waiting on the share holds the process until
            # the share answers: no program can end a thread in that wait.
            share.answer()
            self.assertEnded(program, timeout=RESPONSE_TIMEOUT)
            self.assertFalse([line for line in desktop.opened() if line.startswith(SIGN_UP)], desktop.opened())


if __name__ == "__main__":
    unittest.main(verbosity=2)
