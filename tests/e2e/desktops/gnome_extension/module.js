// GNOME Shell 45 and later: an extension is an ES module whose default
// export is its Extension class.

import Clutter from 'gi://Clutter';
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Meta from 'gi://Meta';
import Shell from 'gi://Shell';
import * as Main from 'resource:///org/gnome/shell/ui/main.js';
import {Extension as ExtensionBase} from 'resource:///org/gnome/shell/extensions/extension.js';

//@PROBE@

export default ProbeExtension;
