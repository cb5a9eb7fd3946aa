"""Recording what the sound server plays, and telling a tone in it."""

import array
import math
import os
import signal
import tempfile

from .constants import RECORDING_RATE, RESPONSE_TIMEOUT, STARTUP_TIMEOUT, TONE_FLOOR
from .waiting import wait_until


class Recording:
    """What the sound server played since the recording started: mono
    16-bit samples at RECORDING_RATE."""

    def __init__(self, servers, process, path):
        self.servers = servers
        self.process = process
        self.path = path

    def samples(self):
        try:
            with open(self.path, "rb") as recorded:
                data = recorded.read()
        except FileNotFoundError:
            return array.array("h")
        samples = array.array("h")
        samples.frombytes(data[:len(data) - len(data) % 2])
        return samples

    def holds_tone(self, frequency):
        """Whether some tenth of a second of the recording is loud and
        mostly the given tone."""
        samples = self.samples()
        window = RECORDING_RATE // 10
        return any(_mostly_tone(samples[start:start + window], frequency)
                   for start in range(0, len(samples) - window + 1, window // 2))

    def silent_lately(self):
        """Whether the last fifth of a second of the recording is silence."""
        last = self.samples()[-RECORDING_RATE // 5:]
        return len(last) == RECORDING_RATE // 5 and sum(sample * sample for sample in last) < \
            len(last) * TONE_FLOOR * TONE_FLOOR

    def stop(self):
        self.servers.signal_group(self.process, signal.SIGTERM)
        self.process.wait(timeout=RESPONSE_TIMEOUT)
        self.servers.processes.remove(("parecord", self.process))


def _mostly_tone(samples, frequency):
    """Goertzel's power of the frequency against the window's whole power:
    a pure tone gives about 1, noise or another tone about 0."""
    energy = sum(sample * sample for sample in samples)
    if energy < len(samples) * TONE_FLOOR * TONE_FLOOR:
        return False
    coefficient = 2 * math.cos(2 * math.pi * frequency / RECORDING_RATE)
    previous = before = 0.0
    for sample in samples:
        previous, before = sample + coefficient * previous - before, previous
    power = previous * previous + before * before - coefficient * previous * before
    return 2 * power / len(samples) / energy > 0.5


def record_sound(servers):
    """Starts recording what the session's (servers') sound server plays;
    returns the recording."""
    descriptor, path = tempfile.mkstemp(prefix="recording-", suffix=".raw", dir=servers.root)
    os.close(descriptor)
    process = servers.start_process("parecord", ["parecord", "--device=@DEFAULT_MONITOR@", "--raw", "--format=s16le",
                                                 f"--rate={RECORDING_RATE}", "--channels=1", "--latency-msec=50",
                                                 path])
    recording = Recording(servers, process, path)
    # The monitor gives silence while nothing plays: samples show that the
    # recording runs.
    wait_until(recording.samples, STARTUP_TIMEOUT, "the recording to start")
    return recording
