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
start-up of a helper tool; the rest (the program's windows, where the buttons
are) is asked of the end-to-end tests' desktop, which run.sh puts on the path.
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

PROGRAM_FILE = "vizozedidorizar"
SETTLE_SECONDS = 1.0
IDLE_SECONDS = 10.0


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
    def __init__(self, desktop, watch, package, floor, work):
        self.desktop = desktop
        self.x = watch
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
        process = self.desktop.spawn(os.path.basename(folder), executable, cwd=folder)
        mapped = self.x.wait_for_map(process.pid, started + 30)
        if mapped is None:
            stop(process)
            log = os.path.join(self.desktop.logs, os.path.basename(folder) + ".log")
            raise RuntimeError(f"{kind} showed no window within 30 s; see {log}")
        return process, mapped[1], mapped[0] - started

    def click(self, window, control):
        return self.x.click_control(window, control)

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
            self.click(window, "restartButton")
            time.sleep(SETTLE_SECONDS)
            before = Counters(program.pid), Counters(floor.pid)
            time.sleep(seconds)
            self.record_counting("shown", before, (Counters(program.pid), Counters(floor.pid)))

            frame = self.x.top_level(window)
            self.x.forget_events()
            self.click(window, "hideButton")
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
            clicked = self.click(window, "restartButton")
            question = self.x.wait_for_map(program.pid, clicked + 90, ignore=(window,))
            if question is None:
                raise RuntimeError("the alert's question did not appear")
            self.record((key, "program"), (question[0] - clicked - 60) * 1000)
        finally:
            stop(program)

    def with_accessibility(self, start_runs, alert_runs):
        """The start, interleaved, and the alert once the accessibility bus
        is up: keys start_a11y and alert_a11y."""
        # As a desktop where a screen reader can run has it: the bus up and
        # the desktop's switch for it on, so that both programs' widgets
        # register on the bus.
        self.desktop.start_accessibility_bus()
        self.desktop.switch_accessibility_on()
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


def option_parser():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--package", required=True, help="the installed program folder")
    parser.add_argument("--floor", required=True, help="the floor program")
    parser.add_argument("--start-runs", type=int, default=9, help="interleaved start runs of each")
    parser.add_argument("--memory-runs", type=int, default=5, help="interleaved memory runs of each")
    parser.add_argument("--count-runs", type=int, default=3,
                        help="runs of the counting and alert measures, and of the alert with the accessibility bus")
    parser.add_argument("--seconds", type=float, default=60.0, help="length of each counting measure")
    parser.add_argument("--keep", action="store_true", help="keep the work folder with the program folders")
    return parser


def main():
    args = option_parser().parse_args()
    # Asked for its options, the bench has answered by now, before it
    # imports what only a run needs: the tests' packages, which bench/run.sh
    # installs only for a run. (Python puts this folder on the path.)
    from watch import start_desktop

    # A signal ends the bench through the same cleanup as a normal end.
    for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(number, lambda *_: sys.exit(130))

    work = tempfile.mkdtemp(prefix="zadarid-bench-")
    desktop, watch = start_desktop()
    try:
        bench = Bench(desktop, watch, os.path.abspath(args.package), os.path.abspath(args.floor), work)
        print(f"desktop on {desktop.display}; work folder {work}; logs in {desktop.logs}", flush=True)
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
        watch.close()
        desktop.close()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
