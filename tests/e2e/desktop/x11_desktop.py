"""The desktop on an X server: Xvfb with openbox (or xfwm4, or kwin_x11,
or mutter with its XWayland), and on request an XEmbed tray, a panel and a
sound server. Its windows are read from the X server, its input is
xdotool's."""

from .base import BaseDesktop, forwarded
from .evidence import Evidence
from .input import Input
from .session import Servers
from .sound import record_sound
from .x11 import X11


class Desktop(BaseDesktop):
    """A desktop on an X server. tray: an XEmbed tray (tint2); sound: a
    sound server (True for PulseAudio, "pipewire"); panel: "xfce" or "lxqt";
    window_manager: "openbox" (the default, xfwm4 with the Xfce panel),
    "xfwm4", "kwin" or "mutter"; screen: the X server's screen as (width,
    height), which RandR may shrink later."""

    def __init__(self, name, tray=False, sound=False, panel=None, window_manager=None, screen=None):
        super().__init__(name, tray=tray, sound=sound, panel=panel, window_manager=window_manager, screen=screen)
        self.input = Input(self.servers, self.x11, self._program_pid)

    def _program_pid(self):
        return self.program.pid if self.program else None

    def start(self):
        self.servers.start()
        return self

    # ----- evidence ---------------------------------------------------------------------

    record_scene = forwarded("evidence", Evidence.record_scene)
    screenshot = forwarded("evidence", Evidence.screenshot)

    # ----- the program's windows ----------------------------------------------------------

    main_window = forwarded("x11", X11.main_window)
    dialog = forwarded("x11", X11.dialog)
    wait_main_window = forwarded("x11", X11.wait_main_window)
    wait_painted = forwarded("x11", X11.wait_painted)
    frame_geometry = forwarded("x11", X11.frame_geometry)
    wait_in_front = forwarded("x11", X11.wait_in_front)
    wait_count_running = forwarded("x11", X11.wait_count_running)

    # ----- a person's input -----------------------------------------------------------

    activate = forwarded("input", Input.activate)
    click_at = forwarded("input", Input.click_at)
    click_control = forwarded("input", Input.click_control)
    restart_and_hide = forwarded("input", Input.restart_and_hide)
    key = forwarded("input", Input.key)
    type_text = forwarded("input", Input.type_text)
    click = forwarded("input", Input.click)
    xdotool = forwarded("input", Input.xdotool)
    move_pointer_away = forwarded("input", Input.move_pointer_away)
    choose_in_menu = forwarded("input", Input.choose_in_menu)
    reach_tray_icon = forwarded("input", Input.reach_tray_icon)
    hide_to_tray = forwarded("input", Input.hide_to_tray)
    wait_hidden_in_tray = forwarded("input", Input.wait_hidden_in_tray)
    open_tray_menu = forwarded("input", Input.open_tray_menu)

    # ----- what else the X server tells -------------------------------------------------

    geometry = forwarded("x11", X11.geometry)
    capture = forwarded("x11", X11.capture)
    map_state = forwarded("x11", X11.map_state)
    unmapped = forwarded("x11", X11.unmapped)
    override_redirect = forwarded("x11", X11.override_redirect)
    text = forwarded("x11", X11.text)
    prop_numbers = forwarded("x11", X11.prop_numbers)
    atoms = forwarded("x11", X11.atoms)
    wm_class = forwarded("x11", X11.wm_class)
    window_type = forwarded("x11", X11.window_type)
    transient_for = forwarded("x11", X11.transient_for)
    net_wm_state = forwarded("x11", X11.net_wm_state)
    wm_state = forwarded("x11", X11.wm_state)
    size_limits = forwarded("x11", X11.size_limits)
    icon_sizes = forwarded("x11", X11.icon_sizes)
    selection_owner = forwarded("x11", X11.selection_owner)
    windows_of = forwarded("x11", X11.windows_of)
    viewable_windows = forwarded("x11", X11.viewable_windows)
    windows_named = forwarded("x11", X11.windows_named)
    work_area = forwarded("x11", X11.work_area)
    client_list = forwarded("x11", X11.client_list)
    active_window = forwarded("x11", X11.active_window)
    wait_minimised_on_task_list = forwarded("x11", X11.wait_minimised_on_task_list)
    tray_window = forwarded("x11", X11.tray_window)

    def docked_icons(self):
        """The program's windows docked in the XEmbed tray."""
        return self.x11.docked_icons(self._program_pid())

    def popup_menu(self):
        """The program's shown pop-up menu, or None."""
        return self.x11.popup_menu(self._program_pid())

    def host_menu(self):
        """A menu that some other program than ours shows, or None."""
        return self.x11.host_menu(self._program_pid())

    def panel_window(self):
        """The bar of this desktop's panel."""
        return self.x11.panel_window(self.servers.panel)

    # ----- the tray's and the sound's servers -------------------------------------------

    start_tray = forwarded("servers", Servers.start_tray)
    stop_tray = forwarded("servers", Servers.stop_tray)
    pause_tray = forwarded("servers", Servers.pause_tray)
    resume_tray = forwarded("servers", Servers.resume_tray)
    start_sound_server = forwarded("servers", Servers.start_sound_server)
    stop_sound_server = forwarded("servers", Servers.stop_sound_server)
    watch_sound_server = forwarded("servers", Servers.watch_sound_server)

    def record_sound(self):
        """Starts recording what the sound server plays; returns the recording."""
        return record_sound(self.servers)
