#!/usr/bin/env bash
# Installs from Debian's packages what building, running and testing need.
# Packages already present are left alone; nothing is fetched from elsewhere.
set -euo pipefail

packages=(
  cmake g++ make
  qt6-base-dev qt6-translations-l10n libxcb1-dev libsm-dev libice-dev libpulse-dev libsndfile1-dev pkgconf
  libgtest-dev
  # The plain sound player (platform.cmake), built by the tests' plain build
  qt6-multimedia-dev
  qt6-qpa-plugins
  xvfb openbox trayer xdotool x11-utils wmctrl libx11-6 xclip
  mutter qt6-gtk-platformtheme weston xwayland qt6-wayland
  pulseaudio pulseaudio-utils
  # PipeWire with its PulseAudio server, beside PulseAudio: the sound suite plays on both
  pipewire pipewire-pulse wireplumber
  dbus imagemagick fonts-dejavu-core
  python3 xdg-utils strace
  python3-gi libglib2.0-bin python3-pyatspi at-spi2-core
  xfce4-panel xfconf xfwm4
  lxqt-panel lxqt-themes lxqt-qtplugin
  # The desktops of the end-to-end suites (tests/e2e/desktops): KDE Plasma,
  # GNOME Shell, sway with waybar.
  plasma-workspace plasma-desktop kwin-x11
  gnome-shell gnome-shell-extension-appindicator
  sway waybar grim pkg-config libwayland-dev libxkbcommon-dev
  mmdebstrap iproute2
)

# Packages of one release only: Plasma 5's panel needs two QML modules that
# Debian 12's packages only recommend; Debian 13's Plasma 6 depends on their
# Qt 6 forms.
# shellcheck source=/dev/null
case $(. /etc/os-release && echo "${VERSION_ID:-}") in
  12) packages+=(qml-module-qt-labs-platform qml-module-org-kde-kitemmodels) ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

as_root=()
if [[ $(id -u) -ne 0 ]]; then
  as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
