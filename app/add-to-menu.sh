#!/bin/sh
# Puts the program that lies beside this script in the user's applications
# menu: a desktop entry naming it by its absolute path, its icon in the
# hicolor theme, its AppStream description. With --autostart the desktop
# also starts it at login; --no-autostart stops that; --remove takes it all
# out again. Nothing here needs root: all of it goes under the user's own
# XDG folders. Run it again after moving the folder.
set -eu

usage() {
    echo "Usage: $0 [--autostart | --no-autostart | --remove]" >&2
    exit 2
}

action=add
autostart=keep
for argument in "$@"; do
    case $argument in
        --autostart) autostart=yes ;;
        --no-autostart) autostart=no ;;
        --remove) action=remove ;;
        *) usage ;;
    esac
done

id=vizozedidorizar
component=example.harnox.vizozedidorizar
folder=$(cd "$(dirname "$0")" && pwd -P)
program=$folder/$id
case $folder in
    *'
'*)
        echo "$0: a desktop entry cannot name a folder whose name holds a line break: $folder" >&2
        exit 1
        ;;
esac

# The XDG base directories count only when absolute.
case ${XDG_DATA_HOME:-} in
    /*) data_home=$XDG_DATA_HOME ;;
    *) data_home=$HOME/.local/share ;;
esac
case ${XDG_CONFIG_HOME:-} in
    /*) config_home=$XDG_CONFIG_HOME ;;
    *) config_home=$HOME/.config ;;
esac
menu_entry=$data_home/applications/$id.desktop
autostart_entry=$config_home/autostart/$id.desktop
metainfo=$data_home/metainfo/$component.metainfo.xml

# Exec is a list of arguments: one with a blank or a shell character goes in
# double quotes, inside which " ` $ and \ take a backslash; a literal % is
# doubled. The value as a whole is then a string, whose backslashes double.
exec_value() {
    printf '%s' "$1" | sed -e 's/[\\"`$]/\\&/g' -e 's/%/%%/g' -e 's/^/"/' -e 's/$/"/' -e 's/\\/\\\\/g'
}

string_value() {
    printf '%s' "$1" | sed -e 's/\\/\\\\/g'
}

# GLib looks the command's first word up before it turns %% back into %, and
# rejects the entry when no such file is found: a program path holding a %
# goes to env instead, which is found.
case $program in
    *%*) exec_line="Exec=env $(exec_value "$program")" ;;
    *) exec_line="Exec=$(exec_value "$program")" ;;
esac

write_entry() {
    mkdir -p "$(dirname "$1")"
    cat >"$1.new" <<EOF
[Desktop Entry]
Type=Application
Version=1.0
Name=Zadarid do Trelk'a
Comment=A countdown reminder that waits in the tray
TryExec=$(string_value "$program")
$exec_line
Icon=$id
Terminal=false
Categories=Utility;Clock;
StartupWMClass=$id
EOF
    mv -f "$1.new" "$1"
}

# An entry is this folder's when it starts this folder's program: another
# copy of the program elsewhere, or the user's own entry, is left alone.
is_ours() {
    [ -f "$1" ] && grep -qxF -- "$exec_line" "$1"
}

remove_if_ours() {
    if is_ours "$1"; then
        rm -f "$1"
    fi
}

# Panels and menus watch these folders; the caches, where the tools are
# there, are rebuilt for those that read them instead.
refresh_caches() {
    if command -v update-desktop-database >/dev/null 2>&1; then
        update-desktop-database -q "$data_home/applications" 2>/dev/null || true
    fi
    if [ -d "$data_home/icons/hicolor" ]; then
        touch "$data_home/icons/hicolor"
        if command -v gtk-update-icon-cache >/dev/null 2>&1; then
            gtk-update-icon-cache -q -t -f "$data_home/icons/hicolor" 2>/dev/null || true
        fi
    fi
}

icon_files() {
    (cd "$folder/icons" && find hicolor -type f)
}

add() {
    if [ ! -x "$program" ]; then
        echo "$0: the program is not beside this script: $program" >&2
        exit 1
    fi
    icon_files | while IFS= read -r icon; do
        mkdir -p "$data_home/icons/$(dirname "$icon")"
        cp -f "$folder/icons/$icon" "$data_home/icons/$icon"
    done
    mkdir -p "$(dirname "$metainfo")"
    cp -f "$folder/$component.metainfo.xml" "$metainfo"
    write_entry "$menu_entry"
    case $autostart in
        yes) write_entry "$autostart_entry" ;;
        no) remove_if_ours "$autostart_entry" ;;
        keep) if is_ours "$autostart_entry"; then write_entry "$autostart_entry"; fi ;;
    esac
    refresh_caches
    echo "In the applications menu: $menu_entry"
    if [ -f "$autostart_entry" ] && is_ours "$autostart_entry"; then
        echo "Started at login: $autostart_entry"
    fi
}

remove() {
    remove_if_ours "$autostart_entry"
    remove_if_ours "$menu_entry"
    # The icon and the description are shared by name with any other copy,
    # whose entry still needs them.
    if [ ! -e "$menu_entry" ]; then
        icon_files | while IFS= read -r icon; do
            rm -f "$data_home/icons/$icon"
        done
        rm -f "$metainfo"
    fi
    refresh_caches
}

$action
