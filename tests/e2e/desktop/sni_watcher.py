#!/usr/bin/python3
"""A minimal org.kde.StatusNotifierWatcher for end-to-end tests.

It stands in for the watcher that KDE Plasma or the AppIndicator extension of
GNOME runs on a desktop's session bus: items register with it, hosts register
with it, and it forgets an item when the item's bus name goes away. It has no
host of its own: a test registers one (RegisterStatusNotifierHost) when it
wants programs to use the D-Bus tray, and then plays the host's part by
calling the items' methods itself.

Run it with DBUS_SESSION_BUS_ADDRESS naming the bus; it prints "ready" on
standard output once it owns its name, and ends on SIGTERM or SIGINT.
"""

import signal
import sys

from gi.repository import Gio, GLib

NAME = "org.kde.StatusNotifierWatcher"
PATH = "/StatusNotifierWatcher"
DEFAULT_ITEM_PATH = "/StatusNotifierItem"

INTERFACE_XML = f"""
<node>
  <interface name="{NAME}">
    <method name="RegisterStatusNotifierItem">
      <arg name="service" type="s" direction="in"/>
    </method>
    <method name="RegisterStatusNotifierHost">
      <arg name="service" type="s" direction="in"/>
    </method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
    <signal name="StatusNotifierHostUnregistered"/>
  </interface>
</node>
"""


class Watcher:
    def __init__(self, connection):
        self.connection = connection
        self.items = {}  # "bus-name/path" -> name watch id
        self.hosts = []

    # Items say either their bus name (the path is then the default) or an
    # object path (the bus name is then the caller's).
    def register_item(self, sender, service):
        if service.startswith("/"):
            bus_name, path = sender, service
        else:
            bus_name, path = service, DEFAULT_ITEM_PATH
        key = bus_name + path
        if key in self.items:
            return
        self.items[key] = Gio.bus_watch_name_on_connection(
            self.connection, bus_name, Gio.BusNameWatcherFlags.NONE, None,
            lambda _connection, _name: self.unregister_item(key))
        self.emit("StatusNotifierItemRegistered", GLib.Variant("(s)", (key,)))
        self.properties_changed()

    def unregister_item(self, key):
        watch = self.items.pop(key, None)
        if watch is None:
            return
        Gio.bus_unwatch_name(watch)
        self.emit("StatusNotifierItemUnregistered", GLib.Variant("(s)", (key,)))
        self.properties_changed()

    def register_host(self, service):
        if service not in self.hosts:
            self.hosts.append(service)
            self.emit("StatusNotifierHostRegistered", None)
            self.properties_changed()

    def emit(self, signal_name, parameters):
        self.connection.emit_signal(None, PATH, NAME, signal_name, parameters)

    def properties_changed(self):
        changed = {name: self.get_property(name) for name in
                   ("RegisteredStatusNotifierItems", "IsStatusNotifierHostRegistered")}
        self.connection.emit_signal(None, PATH, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                                    GLib.Variant("(sa{sv}as)", (NAME, changed, [])))

    def get_property(self, name):
        if name == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", list(self.items))
        if name == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", bool(self.hosts))
        if name == "ProtocolVersion":
            return GLib.Variant("i", 0)
        return None

    # ----- GDBus callbacks -----------------------------------------------------

    def on_method_call(self, _connection, sender, _path, _interface, method, parameters, invocation):
        if method == "RegisterStatusNotifierItem":
            self.register_item(sender, parameters.unpack()[0])
        elif method == "RegisterStatusNotifierHost":
            self.register_host(parameters.unpack()[0])
        else:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)
            return
        invocation.return_value(None)

    def on_get_property(self, _connection, _sender, _path, _interface, name):
        return self.get_property(name)


def main():
    loop = GLib.MainLoop()
    connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    watcher = Watcher(connection)
    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE_XML)
    connection.register_object(PATH, node.interfaces[0], watcher.on_method_call, watcher.on_get_property, None)

    def acquired(_connection, _name):
        print("ready", flush=True)

    def lost(_connection, _name):
        print(f"could not own {NAME}", file=sys.stderr, flush=True)
        loop.quit()

    Gio.bus_own_name_on_connection(connection, NAME, Gio.BusNameOwnerFlags.NONE, acquired, lost)
    for number in (signal.SIGTERM, signal.SIGINT):
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, number, lambda: loop.quit() or GLib.SOURCE_REMOVE)
    loop.run()


if __name__ == "__main__":
    main()
