#!/usr/bin/env python3
"""Measures the program against the floor program on a private desktop.

Starts the end-to-end tests' throw-away desktop (Xvfb, openbox, tint2, a
session bus and a PulseAudio server with a null sink), then measures,
interleaving the two programs:
  - the time from start to the window being mapped (the window manager
    mapping its frame), and RSS and PSS after 10 s idle;
  - while the countdown runs, with the window shown and then hidden in the
    tray: CPU time and voluntary context switches (wake-ups) over 60 s from
    a second after the click; the floor, which cannot count, is measured
    idle at the same time. CPU time is utime + stime from /proc/PID/stat,
    in whole clock ticks, and also the threads' run time from schedstat,
    in nanoseconds;
  - the alert's lateness: with the target "1", the time from the click on
    "Rozpocznij odliczanie od nowa" to the question window being mapped,
    minus 60 s;
  - then, with the accessibility bus up and switched on, as a desktop where
    a screen reader can run has it, so that both programs' widgets register
    on it: the start, interleaved again, and the alert's lateness.

Each run starts from a fresh copy of the installed program folder. X events
are read through python3-xlib on a connection of the bench's own, and pointer
input is sent through XTEST on another, so the time stamps carry no process
start-up of a helper tool.
"""

import argparse
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from collections import deque


def option_parser():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--package", required=True, help="the installed program folder")
    parser.add_argument("--floor", required=True, help="the floor program")
    parser.add_argument("--start-runs", type=int, default=9, help="interleaved start runs of each")
    parser.add_argument("--memory-runs", type=int, default=5, help="interleaved memory runs of each")
    parser.add_argument("--count-runs", type=int, default=3, help="runs of the counting and alert measures, and of the alert with the accessibility bus")
    parser.add_argument("--seconds", type=float, default=60.0, help="length of each counting measure")
    parser.add_argument("--keep", action="store_true", help="keep the work folder with the program folders")
    return parser


# Asked for its options, the bench answers before it imports what only a run
# needs: the tests' packages, which bench/run.sh installs only for a run.
if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    option_parser().parse_args()

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "e2e"))
import desktop as e2e_desktop  # noqa: E402
from desktop.x11 import connect  # noqa: E402
from Xlib import X, error  # noqa: E402

PROGRAM_FILE = "vizozedidorizar"
# Client-area rectangles (logical pixels) of the buttons the bench clicks.
COMMAND1 = (8, 56, 257, 25)  # "Rozpocznij odliczanie od nowa"
COMMAND2 = (8, 88, 257, 25)  # "Ukryj"
SETTLE_SECONDS = 1.0
IDLE_SECONDS = 10.0


class X11:
    """The bench's eyes and hands on the X server, through python3-xlib:
    the root's structure events on a connection that does nothing else,
    each stamped with the moment it was read from the socket; properties,
    the window tree and XTEST pointer input on a second one."""

    def __init__(self, display):
        self.watch = connect(display)
        self.x = connect(display)
        if not self.x.has_extension("XTEST"):
            raise RuntimeError("the X server has no XTEST extension")
        self.root = self.x.screen().root
        self.events = deque()

    def close(self):
        self.watch.close()
        self.x.close()

    def _pump(self, timeout):
        """Reads what the server sent, stamping each event with the moment it
        arrived. Returns False when nothing came within the timeout."""
        if not select.select([self.watch], [], [], max(timeout, 0))[0]:
            return False
        stamp = time.monotonic()
        for _ in range(self.watch.pending_events()):
            self.events.append((stamp, self.watch.next_event()))
        return True

    def cardinals(self, window, name):
        """A 32-bit property as a list of numbers; empty when it is not set
        or the window is gone."""
        try:
            prop = self._window(window).get_full_property(self.x.get_atom(name), X.AnyPropertyType)
        except error.XError:
            return []
        return list(prop.value) if prop is not None and prop.format == 32 else []

    def _window(self, window):
        return self.x.create_resource_object("window", window)

    def parent(self, window):
        try:
            return self._window(window).query_tree().parent.id
        except error.XError:
            return None

    def top_level(self, window):
        """The child of the root that holds the window: its frame."""
        while window is not None:
            above = self.parent(window)
            if above == self.root.id:
                return window
            window = above
        return None

    def position(self, window):
        try:
            corner = self.root.translate_coords(self._window(window), 0, 0)
        except error.XError:
            raise RuntimeError("window is gone") from None
        return corner.x, corner.y

    def watch_root(self):
        self.watch.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask | X.PropertyChangeMask)
        self.watch.sync()

    def click(self, x, y):
        """Moves the pointer there and clicks the left button. Returns the
        moment the release went to the server, which has handled it when
        this returns."""
        self.x.xtest_fake_input(X.MotionNotify, x=x, y=y, root=self.root)
        self.x.sync()
        time.sleep(0.05)
        self.x.xtest_fake_input(X.ButtonPress, 1)
        self.x.sync()
        time.sleep(0.05)
        self.x.xtest_fake_input(X.ButtonRelease, 1)
        self.x.flush()
        released = time.monotonic()
        self.x.sync()
        return released

    def forget_events(self):
        while self._pump(0):
            pass
        self.events.clear()

    def next_event(self, deadline):
        while not self.events:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return None
            self._pump(remaining)
        return self.events.popleft()

    def clients_of(self, pid):
        return [window for window in self.cardinals(self.root.id, "_NET_CLIENT_LIST")
                if self.cardinals(window, "_NET_WM_PID") == [pid]]

    def wait_for_map(self, pid, deadline, ignore=()):
        """Waits until the window manager maps the frame of a new window of
        the process; returns (moment, client window) or None at the deadline.
        The frame can be mapped before the window is in the manager's client
        list, so mapped frames are kept and matched as the list changes."""
        mapped = {}
        while True:
            event = self.next_event(min(deadline, time.monotonic() + 0.02))
            if event is not None:
                stamp, happened = event
                if (happened.type == X.MapNotify and happened.event.id == self.root.id
                        and not happened.override):
                    mapped.setdefault(happened.window.id, stamp)
            if mapped:
                for client in self.clients_of(pid):
                    frame = self.top_level(client)
                    if client not in ignore and frame in mapped:
                        return mapped[frame], client
            if event is None and time.monotonic() >= deadline:
                return None

    def wait_for_unmap(self, frame, deadline):
        while True:
            event = self.next_event(deadline)
            if event is None:
                return None
            stamp, happened = event
            if happened.type == X.UnmapNotify and happened.window.id == frame:
                return stamp


class Desktop:
    """The end-to-end tests' throw-away desktop, with openbox, tint2, a
    session bus and PulseAudio with a null sink, watched through a
    connection of the bench's own that reads the X server's events as they
    come."""

    def __init__(self):
        self.session = e2e_desktop.Desktop("bench", tray=True, sound=True)
        self.x = None

    def start(self):
        self.session.start()
        self.env = self.session.env
        self.display = self.session.display
        self.x = X11(self.display)
        self.x.watch_root()

    def spawn(self, argv, name, cwd):
        return self.session.spawn(name, *argv, cwd=cwd)

    def log(self, name):
        return os.path.join(self.session.logs, name + ".log")

    def start_accessibility_bus(self):
        """The accessibility bus as a desktop session has it, and the
        desktop's switch for it on, so that both programs' widgets register
        on the bus."""
        self.session.start_accessibility_bus()
        self.session.switch_accessibility_on()

    def close(self):
        if self.x:
            self.x.close()
        self.session.close()


def stop(process, grace=5.0):
    """Asks the process to end, then ends its whole group."""
    if process.poll() is None:
        try:
            process.send_signal(signal.SIGTERM)
            process.wait(grace)
        except (ProcessLookupError, subprocess.TimeoutExpired):
            pass
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        pass


class Counters:
    """What the kernel counted for a process up to now."""

    TICK = os.sysconf("SC_CLK_TCK")

    def __init__(self, pid):
        self.moment = time.monotonic()
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        # utime and stime, fields 14 and 15, counted over all threads.
        self.cpu = (int(fields[11]) + int(fields[12])) / self.TICK
        self.main_switches = self._voluntary(f"/proc/{pid}/status")
        self.all_switches = 0
        self.run_ns = 0
        for task in os.listdir(f"/proc/{pid}/task"):
            try:
                self.all_switches += self._voluntary(f"/proc/{pid}/task/{task}/status")
                with open(f"/proc/{pid}/task/{task}/schedstat") as schedstat:
                    self.run_ns += int(schedstat.read().split()[0])
            except (FileNotFoundError, ProcessLookupError):
                pass

    @staticmethod
    def _voluntary(path):
        with open(path) as status:
            for line in status:
                if line.startswith("voluntary_ctxt_switches:"):
                    return int(line.split()[1])
        return 0

    def since(self, earlier):
        seconds = self.moment - earlier.moment
        return {
            "cpu": (self.cpu - earlier.cpu) * 1000 * 60 / seconds,
            "cpu_precise": (self.run_ns - earlier.run_ns) / 1e6 * 60 / seconds,
            "wake_main": (self.main_switches - earlier.main_switches) / seconds,
            "wake_all": (self.all_switches - earlier.all_switches) / seconds,
        }


def memory(pid):
    values = {}
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        for line in rollup:
            parts = line.split()
            if parts and parts[0] in ("Rss:", "Pss:"):
                values[parts[0][:-1].lower()] = int(parts[1]) / 1024
    return values


class Bench:
    def __init__(self, desktop, package, floor, work):
        self.desktop = desktop
        self.x = desktop.x
        self.work = work
        self.package = package
        self.floor = floor
        self.results = {}
        self.launches = 0

    def record(self, key, value):
        self.results.setdefault(key, []).append(value)

    def folder(self, kind, target=None):
        """A program directory of its own, as a user would unpack one."""
        self.launches += 1
        folder = os.path.join(self.work, f"{kind}-{self.launches}")
        os.makedirs(folder)
        if kind == "floor":
            shutil.copy2(self.floor, folder)
        else:
            # The whole installed package: the program, its sound player module,
            # the sound, the icon and the desktop entry.
            shutil.copytree(self.package, folder, dirs_exist_ok=True)
            if target is not None:
                with open(os.path.join(folder, "licz.txt"), "wb") as saved:
                    saved.write(target)
        return folder

    def launch(self, kind, target=None):
        """Starts one program; returns the process, its window and the time
        from start to the window's frame being mapped."""
        folder = self.folder(kind, target)
        executable = os.path.join(folder, "floor" if kind == "floor" else PROGRAM_FILE)
        self.x.forget_events()
        started = time.monotonic()
        process = self.desktop.spawn([executable], os.path.basename(folder), cwd=folder)
        mapped = self.x.wait_for_map(process.pid, started + 30)
        if mapped is None:
            stop(process)
            raise RuntimeError(f"{kind} showed no window within 30 s; see {self.desktop.log(os.path.basename(folder))}")
        return process, mapped[1], mapped[0] - started

    def click(self, window, button):
        left, top = self.x.position(window)
        x, y, width, height = button
        return self.x.click(left + x + width // 2, top + y + height // 2)

    def start(self, kind, record=True, key="start"):
        process, _window, start = self.launch(kind)
        stop(process)
        if record:
            self.record((key, kind), start * 1000)

    def memory(self, kind):
        process, _window, _start = self.launch(kind)
        try:
            time.sleep(IDLE_SECONDS)
            if process.poll() is not None:
                raise RuntimeError(f"{kind} ended by itself")
            used = memory(process.pid)
        finally:
            stop(process)
        self.record(("rss", kind), used["rss"])
        self.record(("pss", kind), used["pss"])

    def counting(self, seconds):
        """The countdown running with the window shown, then hidden in the
        tray; the floor idles meanwhile and is measured alike."""
        floor, _floor_window, _ = self.launch("floor")
        program, window, _ = self.launch("program", b" 20 \r\n")
        try:
            self.click(window, COMMAND1)
            time.sleep(SETTLE_SECONDS)
            before = Counters(program.pid), Counters(floor.pid)
            time.sleep(seconds)
            self.record_counting("shown", before, (Counters(program.pid), Counters(floor.pid)))

            frame = self.x.top_level(window)
            self.x.forget_events()
            self.click(window, COMMAND2)
            if self.x.wait_for_unmap(frame, time.monotonic() + 10) is None:
                raise RuntimeError("the window did not hide on \"Ukryj\"")
            time.sleep(SETTLE_SECONDS)
            before = Counters(program.pid), Counters(floor.pid)
            time.sleep(seconds)
            self.record_counting("hidden", before, (Counters(program.pid), Counters(floor.pid)))
        finally:
            stop(program)
            stop(floor)

    def alert(self, key="alert"):
        """With the target "1": from the click that starts the count to the
        question window being mapped, less the minute."""
        program, window, _ = self.launch("program", b" 1 \r\n")
        try:
            self.x.forget_events()
            clicked = self.click(window, COMMAND1)
            question = self.x.wait_for_map(program.pid, clicked + 90, ignore=(window,))
            if question is None:
                raise RuntimeError("the alert's question did not appear")
            self.record((key, "program"), (question[0] - clicked - 60) * 1000)
        finally:
            stop(program)

    def with_accessibility(self, start_runs, alert_runs):
        """The start, interleaved, and the alert once the accessibility bus
        is up: keys start_a11y and alert_a11y."""
        self.desktop.start_accessibility_bus()
        for kind in ("floor", "program"):
            self.start(kind, record=False)
        for run in range(start_runs):
            for kind in ("floor", "program") if run % 2 == 0 else ("program", "floor"):
                self.start(kind, key="start_a11y")
        print("start with the accessibility bus: " + ", ".join(
            f"{kind} {spread(self.results[('start_a11y', kind)], '{:.0f}')} ms" for kind in ("floor", "program")),
            flush=True)
        for run in range(alert_runs):
            self.alert(key="alert_a11y")
            print(f"alert with the accessibility bus {run + 1}/{alert_runs}: "
                  f"{self.results[('alert_a11y', 'program')][-1]:.0f} ms late", flush=True)

    def record_counting(self, phase, before, after):
        for kind, earlier, later in (("program", before[0], after[0]), ("floor", before[1], after[1])):
            for key, value in later.since(earlier).items():
                self.record((f"{phase}_{key}", kind), value)


ROWS = [
    # key, label, unit format, target on the ratio, absolute target
    ("start", "start to window mapped (ms)", "{:.0f}", 1.10, None),
    ("rss", "RSS after 10 s idle (MiB)", "{:.1f}", 1.05, None),
    ("pss", "PSS after 10 s idle (MiB)", "{:.1f}", None, None),
    ("shown_cpu", "counting shown: CPU ms/min (stat)", "{:.0f}", None, None),
    ("shown_cpu_precise", "counting shown: CPU ms/min (schedstat)", "{:.1f}", None, None),
    ("shown_wake_main", "counting shown: wake-ups/s (main thread)", "{:.2f}", None, 2.0),
    ("shown_wake_all", "counting shown: wake-ups/s (all threads)", "{:.2f}", None, None),
    ("hidden_cpu", "counting hidden: CPU ms/min (stat)", "{:.0f}", None, 30.0),
    ("hidden_cpu_precise", "counting hidden: CPU ms/min (schedstat)", "{:.1f}", None, None),
    ("hidden_wake_main", "counting hidden: wake-ups/s (main thread)", "{:.2f}", None, 1.05),
    ("hidden_wake_all", "counting hidden: wake-ups/s (all threads)", "{:.2f}", None, None),
    ("alert", "alert lateness (ms)", "{:.0f}", None, 50.0),
    ("start_a11y", "accessibility bus: start to mapped (ms)", "{:.0f}", 1.15, None),
    ("alert_a11y", "accessibility bus: alert lateness (ms)", "{:.0f}", None, 50.0),
]


def spread(values, form):
    if not values:
        return "-"
    return "/".join(form.format(v) for v in (min(values), statistics.median(values), max(values)))


def report(results, args):
    print()
    print(f"min/median/max over interleaved runs: start {args.start_runs} of each, memory "
          f"{args.memory_runs} of each; counting {args.count_runs} runs of {args.seconds:.0f} s "
          f"(the floor idle meanwhile); alert {args.count_runs} runs; then as many start and alert "
          f"runs with the accessibility bus up")
    header = f"{'measure':<42} {'floor':>20} {'program':>20} {'ratio':>7}  target"
    print(header)
    print("-" * len(header))
    summary = []
    missed = []
    for key, label, form, ratio_target, absolute_target in ROWS:
        floor = results.get((key, "floor"), [])
        program = results.get((key, "program"), [])
        ratio = ""
        if floor and program and statistics.median(floor) > 0:
            ratio = f"{statistics.median(program) / statistics.median(floor):.2f}"
        target = ""
        if ratio_target is not None:
            met = ratio != "" and float(ratio) <= ratio_target
            target = f"<= {ratio_target:.2f}x floor: {'met' if met else 'MISSED'}"
            summary.append(f"{key} {ratio}x")
        elif absolute_target is not None and program:
            # Every run must meet it, not only the middle one.
            met = max(program) <= absolute_target
            target = f"<= {absolute_target:g} in every run: {'met' if met else 'MISSED'}"
            summary.append(f"{key} {form.format(max(program))} (max)")
        else:
            met = True
        if not met:
            missed.append(key)
        print(f"{label:<42} {spread(floor, form):>20} {spread(program, form):>20} {ratio:>7}  {target}")
    verdict = "all targets met" if not missed else "MISSED: " + ", ".join(missed)
    print()
    print("bench: " + "; ".join(summary) + " -- " + verdict)
    return not missed


def main():
    args = option_parser().parse_args()

    # A signal ends the bench through the same cleanup as a normal end.
    for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(number, lambda *_: sys.exit(130))

    work = tempfile.mkdtemp(prefix="zadarid-bench-")
    desktop = Desktop()
    try:
        desktop.start()
        bench = Bench(desktop, os.path.abspath(args.package), os.path.abspath(args.floor), work)
        print(f"desktop on {desktop.display}; work folder {work}; logs in {desktop.session.logs}", flush=True)
        # One unrecorded start of each, so neither pays for cold caches.
        for kind in ("floor", "program"):
            bench.start(kind, record=False)
        for run in range(max(args.start_runs, args.memory_runs)):
            order = ("floor", "program") if run % 2 == 0 else ("program", "floor")
            if run < args.start_runs:
                for kind in order:
                    bench.start(kind)
            if run < args.memory_runs:
                for kind in order:
                    bench.memory(kind)
            print(f"start/memory run {run + 1}: " + ", ".join(
                f"{kind} {bench.results[('start', kind)][-1]:.0f} ms "
                f"{bench.results.get(('rss', kind), [0])[-1]:.1f} MiB" for kind in order), flush=True)
        for run in range(args.count_runs):
            bench.counting(args.seconds)
            bench.alert()
            print(f"counting run {run + 1}/{args.count_runs}: "
                  f"shown {bench.results[('shown_wake_main', 'program')][-1]:.2f} wake-ups/s, "
                  f"hidden {bench.results[('hidden_wake_main', 'program')][-1]:.2f} wake-ups/s "
                  f"{bench.results[('hidden_cpu', 'program')][-1]:.0f} ms CPU/min, "
                  f"alert {bench.results[('alert', 'program')][-1]:.0f} ms late", flush=True)
        bench.with_accessibility(args.start_runs, args.count_runs)
        ok = report(bench.results, args)
    finally:
        desktop.close()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
