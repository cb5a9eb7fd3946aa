#!/usr/bin/env bash
# Installs from Debian's packages what building and running the program needs;
# with --tests, also what its tests need: the desktops, servers and tools they
# start; with --roots, only what makes and enters the other releases' roots
# (scripts/test-other-release.sh). Packages already present are left alone; nothing is fetched from
# elsewhere.
set -euo pipefail

program_packages=(
  cmake g++ make pkgconf
  qt6-base-dev qt6-translations-l10n libxcb1-dev libsm-dev libice-dev libpulse-dev libsndfile1-dev
  # The tool that draws the icon's PNGs from its SVG; the program does not use it.
  qt6-svg-dev
  # What the program meets as it runs: Qt's X11 and Wayland platforms, a
  # font for its window, the desktop's opener for its links.
  qt6-qpa-plugins qt6-wayland fonts-dejavu-core xdg-utils
)

# The other releases' roots (scripts/test-other-release.sh): made by
# mmdebstrap, their loopback brought up by ip.
root_packages=(mmdebstrap iproute2)

test_packages=(
  libgtest-dev
  # The lint checks (tests/lint): the C++ code's format, the shell scripts.
  clang-format shellcheck
  # The test command's three builds of one release compile the same sources.
  ccache
  # The plain sound player (platform.cmake), which the tests' plain build builds.
  qt6-multimedia-dev
  # tint2 stands as the XEmbed tray: the one such tray all three releases have.
  xvfb openbox tint2 xdotool x11-utils wmctrl libx11-6 xclip
  mutter qt6-gtk-platformtheme weston xwayland
  pulseaudio pulseaudio-utils
  # PipeWire with its PulseAudio server, beside PulseAudio: the sound suite plays on both
  pipewire pipewire-pulse wireplumber
  dbus imagemagick
  python3 python3-xlib strace
  # Where a desktop's process that hangs at its start waits, for its log.
  gdb
  # A share that stops answering: the tests' own FUSE file system.
  fuse3 libfuse3-dev
  python3-gi libglib2.0-bin python3-pyatspi at-spi2-core
  xfce4-panel xfconf xfwm4
  lxqt-panel lxqt-themes lxqt-qtplugin
  # The desktops of the end-to-end suites (tests/e2e/desktops): KDE Plasma,
  # GNOME Shell, sway with waybar, Cinnamon, MATE.
  plasma-workspace plasma-desktop kwin-x11
  gnome-shell gnome-shell-extension-appindicator
  # Cinnamon, whose XApp status applet takes the icons that xapp-sn-watcher
  # gathers; MATE's panel with its window manager, which reads the
  # mouse settings of MATE's settings daemon.
  cinnamon xapp-sn-watcher
  mate-panel marco mate-settings-daemon-common
  sway waybar grim pkg-config libwayland-dev libxkbcommon-dev
  # The desktops' launchers that start the installed program from its menu
  # entry and at login, and the checkers of the entry and its description.
  kde-cli-tools exo-utils dex desktop-file-utils appstream
  "${root_packages[@]}"
  # The Python linter of tests/ and bench/ (tests/lint/), in Debian 12 and 13 alike.
  flake8
)

packages=("${program_packages[@]}")
case ${1:-} in
  "") ;;
  --tests) packages+=("${test_packages[@]}") ;;
  --roots) packages=("${root_packages[@]}") ;;
  *)
    echo "Usage: $0 [--tests | --roots]" >&2
    exit 2
    ;;
esac

# Plasma 5's panel needs two QML modules that Debian 12's packages only
# recommend; Plasma 6's packages depend on their Qt 6 forms.
# shellcheck source=/dev/null
if [[ ${1:-} == --tests && $(. /etc/os-release && echo "${VERSION_ID:-}") == 12 ]]; then
  packages+=(qml-module-qt-labs-platform qml-module-org-kde-kitemmodels)
fi

# One question to dpkg for the whole list: a package it does not know is
# left out of its answer (and makes it fail), so is missing all the same.
declare -A installed=()
while read -r package status; do
  if [[ $status == "install ok installed" ]]; then
    installed[$package]=1
  fi
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for package in "${packages[@]}"; do
  [[ -n ${installed[$package]:-} ]] || missing+=("$package")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
as_root=()
if [[ $(id -u) -ne 0 ]]; then
  # sudo asks for the password once, here, and fails when the user may not
  # use it; the commands below run on the credentials it keeps meanwhile.
  if ! command -v sudo >/dev/null || ! sudo -v; then
    echo "Installing packages needs root. As root, run: apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  as_root=(sudo)
fi

# Another package manager (unattended upgrades, a software centre) may hold
# apt's locks for a while: wait for it, within a bound.
lock_wait=600
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
apt_get() {
  local deadline=$((SECONDS + lock_wait))
  while :; do
    if "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get -o DPkg::Lock::Timeout=60 "$@" </dev/null 2>"$errors"; then
      cat "$errors" >&2
      return 0
    fi
    cat "$errors" >&2
    if ! grep -q "Could not get lock" "$errors"; then
      return 1
    fi
    if ((SECONDS >= deadline)); then
      echo "Another program has held apt's lock for $((lock_wait / 60)) minutes: run $0 again when it has finished." >&2
      return 1
    fi
    echo "Waiting for another program to finish with apt..." >&2
    sleep 10
  done
}
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
