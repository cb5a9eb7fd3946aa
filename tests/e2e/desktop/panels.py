"""The desktop panels that the end-to-end tests start as tray hosts, each
with its tray alone in it, as a user's own settings would have it."""

import os

# The desktops' panels that host tray icons, with the environment a real
# session of that desktop gives its programs (Qt picks its platform theme
# from it).
PANEL_ENVIRONMENTS = {
    "xfce": {"XDG_CURRENT_DESKTOP": "XFCE"},
    "lxqt": {"XDG_CURRENT_DESKTOP": "LXQt", "QT_QPA_PLATFORMTHEME": "lxqt"},
}
PANEL_CLASSES = {"xfce": "xfce4-panel", "lxqt": "lxqt-panel"}

STATUS_NOTIFIER_WATCHER = "org.kde.StatusNotifierWatcher"
# A watcher of the tests' own, for a test that plays the host itself.
WATCHER_PROGRAM = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sni_watcher.py")

XFCE_PANEL_LAYOUT = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=8;x=512;y=752"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="length" type="uint" value="30"/>
      <property name="size" type="uint" value="32"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
"""

LXQT_PANEL_LAYOUT = """[General]
__userfile__=true
panels=panel1

[panel1]
plugins=statusnotifier
position=Bottom
desktop=0
alignment=1
width=30
width-percent=true
panelSize=32
iconSize=22

[statusnotifier]
type=statusnotifier
"""

LXQT_SETTINGS = """[General]
__userfile__=true
theme=light
"""

# Files under XDG_CONFIG_HOME. xfce4-panel reads its layout through xfconfd,
# which the session bus starts; lxqt-panel needs a theme, or it draws black.
PANEL_SETTINGS = {
    "xfce": {os.path.join("xfce4", "xfconf", "xfce-perchannel-xml", "xfce4-panel.xml"): XFCE_PANEL_LAYOUT},
    "lxqt": {os.path.join("lxqt", "panel.conf"): LXQT_PANEL_LAYOUT,
             os.path.join("lxqt", "lxqt.conf"): LXQT_SETTINGS},
}
