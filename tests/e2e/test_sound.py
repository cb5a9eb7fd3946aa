"""The alert's sound as a user meets it: wycie.wav replaced by a sound of
their own, of every common WAV kind, heard at the alert on PulseAudio and on
PipeWire's PulseAudio server, a long one played to the end with the
program's memory flat. What the sound server plays is recorded from its null
sink's monitor and must hold the file's tone."""

import array
import math
import os
import struct
import sys
import time
import unittest

from desktop import RESPONSE_TIMEOUT, TITLE, DesktopTestCase, Timeout, wait_until
from desktop.steps import alert_now, answer

PCM, FLOAT = 1, 3
# The sub-format GUID of the extensible header, after its first field.
GUID_TAIL = b"\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71"
# Seconds from the alert within which its tone is heard: a bound on a
# failure only, as the wait ends once it is heard, mostly within a second or
# two; a machine with every core busy has taken past 15 s.
HEARD_WITHIN = 45
# What the program's memory may grow by while a sound plays.
MEMORY_MARGIN_KB = 3 * 1024


def samples(kind_bits, tag, values):
    """The values (floats from -1 to 1) as the file holds them."""
    if tag == FLOAT:
        return array.array("f", values).tobytes()
    if kind_bits == 8:
        return bytes(int(value * 127) + 128 for value in values)
    scale = (1 << (kind_bits - 1)) - 1
    if kind_bits == 24:
        return b"".join((int(value * scale) & 0xFFFFFF).to_bytes(3, "little") for value in values)
    return array.array("h" if kind_bits == 16 else "i", (int(value * scale) for value in values)).tobytes()


def tone(frequency, rate, periods):
    """Whole periods of a sine at half the full scale: repeated, it stays one
    tone."""
    length = round(rate * periods / frequency)
    return [0.5 * math.sin(2 * math.pi * periods * i / length) for i in range(length)]


def wave_file(sound, channels, rate, bits, tag=PCM, extensible=False, before=b""):
    """A WAV file of the given kind holding sound, a list of (values,
    repeats): the values once, then repeated, the same on every channel."""
    data = b"".join(samples(bits, tag, [value for value in values for _ in range(channels)]) * repeats
                    for values, repeats in sound)
    frame = channels * bits // 8
    body = struct.pack("<HHIIHH", 0xFFFE if extensible else tag, channels, rate, rate * frame, frame, bits)
    if extensible:
        body += struct.pack("<HHII", 22, bits, (1 << channels) - 1, tag) + GUID_TAIL
    chunks = before + b"fmt " + struct.pack("<I", len(body)) + body + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", 4 + len(chunks)) + b"WAVE" + chunks


LIST_INFO = b"LIST" + struct.pack("<I", 18) + b"INFOINAM" + struct.pack("<I", 6) + b"alert\0"


class Kind:
    def __init__(self, label, frequency, channels, rate, bits, seconds=1, **options):
        self.label = label
        self.frequency = frequency
        self.channels = channels
        self.rate = rate
        self.bits = bits
        self.seconds = seconds
        self.options = options

    def wave(self):
        periods = 10
        values = tone(self.frequency, self.rate, periods)
        return wave_file([(values, round(self.seconds * self.frequency / periods))], self.channels, self.rate,
                         self.bits, **self.options)


# Each row with a tone of its own, so that no row is heard by another's.
KINDS = [
    Kind("16-bit PCM, stereo, 44.1 kHz", 441, 2, 44100, 16),
    Kind("8-bit PCM, mono", 490, 1, 22050, 8),
    Kind("16-bit PCM with a LIST/INFO chunk", 525, 2, 44100, 16, before=LIST_INFO),
    Kind("16-bit PCM, extensible header", 588, 2, 44100, 16, extensible=True),
    Kind("24-bit PCM", 630, 2, 48000, 24),
    Kind("32-bit integer PCM", 700, 2, 48000, 32),
    Kind("32-bit float", 735, 2, 44100, 32, tag=FLOAT),
    Kind("32-bit float, extensible header", 800, 1, 48000, 32, tag=FLOAT, extensible=True),
]


def past_eight_megabytes():
    """A 16-bit file of some 13 MB whose tone changes after its first 8 MB
    (8 channels at 96 kHz take 1.5 MB a second): the second tone is heard
    only where the whole file plays."""
    rate, channels = 96000, 8
    first, second = tone(480, rate, 1), tone(960, rate, 1)
    return wave_file([(first, 6 * 480), (second, round(2.5 * 960))], channels, rate, 16)


def replace_sound(desktop, sound):
    """Puts a new wycie.wav in place as moving a file there does: a sound
    still playing from the old one keeps its own file."""
    path = os.path.join(desktop.program_dir, "wycie.wav")
    with open(path + ".new", "wb") as out:
        out.write(sound)
    os.replace(path + ".new", path)


def vm_rss_kb(pid):
    with open(f"/proc/{pid}/status", encoding="ascii") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise AssertionError("no VmRSS")


def read_position(pid, name):
    """Where the program reads the file of that name, or None while it has
    it not open."""
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            if os.readlink(f"/proc/{pid}/fd/{fd}").endswith("/" + name):
                with open(f"/proc/{pid}/fdinfo/{fd}", encoding="ascii") as info:
                    return int(info.readline().split()[1])
        except OSError:
            continue
    return None


class SoundTest(DesktopTestCase):
    def alert_heard(self, desktop, frequency, within=HEARD_WITHIN):
        """Brings an alert and answers its question; whether the tone was
        heard meanwhile."""
        recording = desktop.record_sound()
        try:
            alert_now(desktop, wait_until(desktop.main_window, RESPONSE_TIMEOUT, "the window"))
            try:
                wait_until(lambda: recording.holds_tone(frequency), within, f"a tone of {frequency} Hz")
                return True
            except Timeout:
                return False
            finally:
                answer(desktop, "Escape")
        finally:
            recording.stop()

    def silent_kinds(self, desktop):
        silent = []
        for kind in KINDS:
            replace_sound(desktop, kind.wave())
            if not self.alert_heard(desktop, kind.frequency):
                silent.append(kind.label)
        replace_sound(desktop, past_eight_megabytes())
        if not self.alert_heard(desktop, 960, within=HEARD_WITHIN + 9):
            silent.append("16-bit PCM, 13 MB, past its 8th MB")
        return silent

    def test_every_common_wave_kind_is_heard_on_pulseaudio(self):
        with self.desktop(tray=True, sound=True) as desktop:
            program = desktop.start_program()
            desktop.wait_main_window()
            self.assertEqual(self.silent_kinds(desktop), [], program.log())

    def test_every_common_wave_kind_is_heard_on_pipewire_also_after_its_server_restarts(self):
        with self.desktop(tray=True, sound="pipewire") as desktop:
            program = desktop.start_program()
            desktop.wait_main_window()
            self.assertEqual(self.silent_kinds(desktop), [], program.log())
            desktop.stop_sound_server()
            desktop.start_sound_server()
            replace_sound(desktop, KINDS[0].wave())
            self.assertTrue(self.alert_heard(desktop, KINDS[0].frequency), program.log())

    def test_long_sound_plays_with_the_memory_flat_ends_with_the_next_alert_and_never_holds_up_the_end(self):
        with self.desktop(tray=True, sound=True) as desktop:
            program = desktop.start_program()
            desktop.wait_main_window()
            # A first alert loads the player and its libraries.
            replace_sound(desktop, KINDS[0].wave())
            self.assertTrue(self.alert_heard(desktop, KINDS[0].frequency), program.log())
            before = vm_rss_kb(program.pid)

            # 70 s of 16-bit stereo at 44.1 kHz: 12 MB.
            long_kind = Kind("long", 441, 2, 44100, 16, seconds=70)
            long_sound = long_kind.wave()
            self.assertGreater(len(long_sound), 12 * 1000 * 1000)
            replace_sound(desktop, long_sound)
            # Played on by itself, it would end no sooner than this.
            long_end = time.monotonic() + long_kind.seconds
            self.assertTrue(self.alert_heard(desktop, 441), program.log())
            # While it plays on, the file is read bit by bit and the memory
            # stays where it was.
            peak = before

            def read_on():
                nonlocal peak
                peak = max(peak, vm_rss_kb(program.pid))
                position = read_position(program.pid, "wycie.wav")
                return position if position and position > 1 << 20 else None
            position = wait_until(read_on, RESPONSE_TIMEOUT, "the player to read on past the file's first MB")
            print(f"memory: {before} kB before the long sound, at most {peak} kB while it played", file=sys.stderr)
            self.assertLess(position, len(long_sound) // 2)
            self.assertLess(peak - before, MEMORY_MARGIN_KB, f"{before} kB before, {peak} kB while playing")

            # The next alert ends it and plays its own sound.
            replace_sound(desktop, KINDS[1].wave())
            recording = desktop.record_sound()
            alert_now(desktop, wait_until(desktop.main_window, RESPONSE_TIMEOUT, "the window"))
            wait_until(lambda: recording.holds_tone(KINDS[1].frequency), HEARD_WITHIN, "the next alert's tone")
            # Silence before the long sound's own end is the next alert's
            # doing; a few seconds short of it leave no doubt.
            wait_until(recording.silent_lately, long_end - 5 - time.monotonic(),
                       "the long sound to end with the next one")
            answer(desktop, "Escape")
            recording.stop()

            # The program ends at once while a long sound plays.
            replace_sound(desktop, long_sound)
            self.assertTrue(self.alert_heard(desktop, 441), program.log())
            desktop.run("wmctrl", "-c", TITLE)
            self.assertEnded(program)


if __name__ == "__main__":
    unittest.main(verbosity=2)
