// The end-to-end tests' hands and eyes inside GNOME Shell. A headless shell
// takes no input from outside and its screen is no X root window, so the
// tests click and type through the shell's own virtual input devices, take
// its pictures and read where it shows the windows, the tray icons and the
// open panel menu. Everything goes over the session bus.
//
// The body of the extension, the same for every shell: the shell's own
// form of an extension (script.js, module.js) brings Clutter, Gio, GLib,
// Meta, Shell, Main and ExtensionBase and hands ProbeExtension over.

const BUS_NAME = 'org.zadarid.E2eShell';
const OBJECT_PATH = '/org/zadarid/E2eShell';
const INTERFACE = `
<node>
  <interface name="${BUS_NAME}">
    <method name="Ready"><arg type="b" direction="out"/></method>
    <method name="Windows"><arg type="s" direction="out"/></method>
    <method name="TrayIcons"><arg type="s" direction="out"/></method>
    <method name="TopBar"><arg type="ai" direction="out"/></method>
    <method name="QuickSettings"><arg type="ai" direction="out"/></method>
    <method name="OpenMenu"><arg type="s" direction="out"/></method>
    <method name="Click">
      <arg type="d" name="x" direction="in"/>
      <arg type="d" name="y" direction="in"/>
      <arg type="u" name="button" direction="in"/>
      <arg type="u" name="count" direction="in"/>
      <arg type="u" name="gap_ms" direction="in"/>
    </method>
    <method name="MovePointer">
      <arg type="d" name="x" direction="in"/>
      <arg type="d" name="y" direction="in"/>
    </method>
    <method name="Key">
      <arg type="u" name="keyval" direction="in"/>
      <arg type="b" name="pressed" direction="in"/>
    </method>
    <method name="Screenshot">
      <arg type="i" name="x" direction="in"/>
      <arg type="i" name="y" direction="in"/>
      <arg type="i" name="width" direction="in"/>
      <arg type="i" name="height" direction="in"/>
      <arg type="s" name="path" direction="in"/>
    </method>
  </interface>
</node>`;

function rectOf(actor) {
    const [x, y] = actor.get_transformed_position();
    const [width, height] = actor.get_transformed_size();
    return [Math.round(x), Math.round(y), Math.round(width), Math.round(height)];
}

function enumName(enumeration, value) {
    return Object.keys(enumeration).find(key => enumeration[key] === value) ?? String(value);
}

// Whether each window stands where the shell will keep it. A shell that
// places a new Wayland window as it gives it the keyboard moves it
// there only with the first frame that the program draws after that; a click
// sent before lands where the window is about to leave. The window's very
// first move, into the work area, comes with the frame that first shows it,
// which may reach the shell just after the keyboard did: that frame answers
// nothing and does not count.
class FrameWatch {
    constructor() {
        this._events = 0;
        this._windows = new Map();
        this._createdId = global.display.connect('window-created', (display, window) => this._watch(window));
    }

    destroy() {
        global.display.disconnect(this._createdId);
    }

    _watch(window) {
        const state = { focusedAt: 0, lastFrameAt: 0, moved: false, framesSinceFocus: 0 };
        this._windows.set(window, state);
        window.connect('focus', () => {
            state.focusedAt = ++this._events;
            state.framesSinceFocus = 0;
        });
        // The shell tells a frame before the move that it brings.
        window.connect('position-changed', () => {
            if (!state.moved && state.focusedAt && state.lastFrameAt > state.focusedAt)
                state.framesSinceFocus--;
            state.moved = true;
        });
        window.connect('unmanaged', () => this._windows.delete(window));
        // The shell makes the window's actor as it takes the window in, at
        // the latest in its next turn.
        const watchFrames = () => {
            const actor = window.get_compositor_private();
            if (!actor)
                return this._windows.has(window);
            actor.connect('damaged', () => {
                state.lastFrameAt = ++this._events;
                if (state.focusedAt)
                    state.framesSinceFocus++;
            });
            return false;
        };
        if (watchFrames())
            GLib.idle_add(GLib.PRIORITY_DEFAULT, watchFrames);
    }

    // An X11 window goes where the shell puts it at once.
    atRest(window) {
        const state = this._windows.get(window);
        return window.get_client_type() !== Meta.WindowClientType.WAYLAND ||
            !state || !state.focusedAt || state.framesSinceFocus > 0;
    }
}

class Probe {
    constructor() {
        const seat = Clutter.get_default_backend().get_default_seat();
        this._pointer = seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
        this._keyboard = seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
        this._frames = new FrameWatch();
    }

    destroy() {
        this._frames.destroy();
    }

    Ready() {
        return !Main.layoutManager._startingUp && !Main.overview.visible;
    }

    Windows() {
        const windows = global.get_window_actors().map(actor => actor.meta_window);
        const stacked = global.display.sort_windows_by_stacking(windows);
        return JSON.stringify(windows.map(window => {
            const frame = window.get_frame_rect();
            const client = window.frame_rect_to_client_rect(frame);
            return {
                id: window.get_id(),
                title: window.get_title(),
                type: enumName(Meta.WindowType, window.get_window_type()),
                client: enumName(Meta.WindowClientType, window.get_client_type()),
                pid: window.get_pid(),
                frame: [frame.x, frame.y, frame.width, frame.height],
                clientRect: [client.x, client.y, client.width, client.height],
                minimized: window.minimized,
                focused: window.has_focus(),
                skipTaskbar: window.is_skip_taskbar(),
                transientFor: window.get_transient_for()?.get_id() ?? null,
                stackLevel: stacked.indexOf(window),
                atRest: this._frames.atRest(window),
            };
        }));
    }

    TrayIcons() {
        const icons = Object.entries(Main.panel.statusArea)
            .filter(([role, icon]) => role.startsWith('appindicator-') && icon &&
                icon.container.visible && icon.is_mapped() && icon.has_allocation());
        return JSON.stringify(icons.map(([role, icon]) => ({ role, rect: rectOf(icon) })));
    }

    TopBar() {
        return rectOf(Main.panel);
    }

    QuickSettings() {
        return rectOf(Main.panel.statusArea.quickSettings);
    }

    OpenMenu() {
        const menu = Main.panel.menuManager.activeMenu;
        if (!menu || !menu.isOpen)
            return JSON.stringify(null);
        const entries = menu._getMenuItems().map(item => ({
            text: item.label?.text ?? null,
            separator: item.constructor.name.includes('Separator'),
            rect: rectOf(item),
        }));
        return JSON.stringify({ rect: rectOf(menu.actor), entries });
    }

    MovePointer(x, y) {
        this._pointer.notify_absolute_motion(GLib.get_monotonic_time(), x, y);
    }

    // The clicks go out at once, each stamped with the moment it stands
    // for, gapMs after the one before, the last one now. Whoever tells a
    // double click reads those stamps; a timer between the clicks would run
    // late in a shell busy drawing on a loaded machine, seconds late, and
    // the pair would be two single clicks.
    Click(x, y, button, count, gapMs) {
        const first = GLib.get_monotonic_time() - (count - 1) * gapMs * 1000;
        this._pointer.notify_absolute_motion(first, x, y);
        for (let click = 0; click < count; click++) {
            const time = first + click * gapMs * 1000;
            this._pointer.notify_button(time, button, Clutter.ButtonState.PRESSED);
            this._pointer.notify_button(time, button, Clutter.ButtonState.RELEASED);
        }
    }

    Key(keyval, pressed) {
        this._keyboard.notify_keyval(GLib.get_monotonic_time(), keyval,
            pressed ? Clutter.KeyState.PRESSED : Clutter.KeyState.RELEASED);
    }

    ScreenshotAsync([x, y, width, height, path], invocation) {
        const stream = Gio.File.new_for_path(path).replace(null, false, Gio.FileCreateFlags.NONE, null);
        new Shell.Screenshot().screenshot_area(x, y, width, height, stream, (shooter, result) => {
            try {
                shooter.screenshot_area_finish(result);
                stream.close(null);
                invocation.return_value(null);
            } catch (error) {
                invocation.return_gerror(error);
            }
        });
    }
}

class ProbeExtension extends ExtensionBase {
    enable() {
        this._probe = new Probe();
        this._exported = Gio.DBusExportedObject.wrapJSObject(INTERFACE, this._probe);
        this._exported.export(Gio.DBus.session, OBJECT_PATH);
        this._nameId = Gio.bus_own_name_on_connection(Gio.DBus.session, BUS_NAME,
            Gio.BusNameOwnerFlags.NONE, null, null);
        // The shell opens its overview over everything once it has started.
        if (Main.layoutManager._startingUp)
            this._startupId = Main.layoutManager.connect('startup-complete', () => Main.overview.hide());
        else
            Main.overview.hide();
    }

    disable() {
        if (this._startupId)
            Main.layoutManager.disconnect(this._startupId);
        Gio.bus_unown_name(this._nameId);
        this._exported.unexport();
        this._probe.destroy();
        this._probe = null;
    }
}
