"""What the end-to-end tests know of the program and of a person at the
screen, and the bounds of their waits."""

TITLE = "Zadarid do Trelk'a"
SCREEN_WIDTH, SCREEN_HEIGHT = 1024, 768

# Controls as laid out in the window's client area, in logical pixels:
# (left, top, width, height).
CONTROLS = {
    "restartButton": (8, 56, 257, 25),
    "hideButton": (8, 88, 257, 25),
    "firstSiteButton": (8, 200, 121, 25),
    "secondSiteButton": (144, 200, 121, 25),
    "signUpButton": (8, 232, 257, 25),
    "targetMinutesBox": (8 + 56, 128 + 16, 25, 19),
}
# As many characters as the minutes box holds.
TARGET_BOX_HOLDS = 4096
# Where "Upłynęło:" is followed by the minutes and the seconds.
COUNT_DISPLAY = (190, 6, 70, 22)

POLL_INTERVAL = 0.05
# How long a server of the desktop may take to come up: a bound for a failure,
# not a delay, wide enough for a machine whose every core is busy.
STARTUP_TIMEOUT = 60
# How long the program, a window manager, a panel or a shell may take to act
# on what a test did (a click, a key, a tray that came or went) and show it:
# a bound for a failure, not a delay, wide enough for a machine whose every
# core is busy with suites running side by side. No test means anything by
# its length.
RESPONSE_TIMEOUT = 30

# Qt takes a second press of the same button within the double-click
# interval (QStyleHints::mouseDoubleClickInterval) and a few pixels of the
# first as a double click. The interval is Qt's default of 400 ms: these
# desktops run no settings daemon that could set another. A person's next
# click of a button comes later than that; the margin keeps it clear.
DOUBLE_CLICK_INTERVAL = 0.4
CLICK_MARGIN = 0.15
# The two clicks of a double click, well within the interval.
DOUBLE_CLICK_DELAY_MS = 100
KEY_DELAY_MS = 30
# How soon a person clicks something that has just come into sight.
REACTION_TIME = 0.3
# The sound player, loaded only from beside the program file.
SOUND_MODULE = "libzadarid_alert_sound.so"
# What the sound server plays is recorded at this rate, enough for tones
# below 2 kHz.
RECORDING_RATE = 8000
# The loudness (RMS, of 32767) below which a recording counts as silence.
TONE_FLOOR = 300
# The null sink a PipeWire desktop plays to, configured in PipeWire itself.
# The XEmbed tray: tint2 with nothing but its tray, a dock window that
# reserves no room, 120 x 28 pixels at the screen's bottom right.
TINT2_SETTINGS = """panel_items = S
panel_size = 120 28
panel_position = bottom right horizontal
panel_layer = top
panel_dock = 0
strut_policy = none
autohide = 0
wm_menu = 0
systray_padding = 2 2 2
systray_icon_size = 22
"""

PIPEWIRE_SINK = "zadarid-sink"
PIPEWIRE_NULL_SINK = """context.objects = [
    { factory = adapter
        args = {
            factory.name   = support.null-audio-sink
            node.name      = "%s"
            media.class    = Audio/Sink
            audio.position = [ FL FR ]
            object.linger  = true
        }
    }
]
""" % PIPEWIRE_SINK
