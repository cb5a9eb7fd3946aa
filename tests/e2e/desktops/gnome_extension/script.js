/* exported init */
// GNOME Shell 43 and 44: an extension is a script that reaches the shell
// through the imports object and hands its state to the shell from init().

const { Clutter, Gio, GLib, Meta, Shell } = imports.gi;
const Main = imports.ui.main;
const ExtensionBase = class {};

//@PROBE@

function init() {
    return new ProbeExtension();
}
