#!/usr/bin/env bash
# Builds the program (without its tests) and installs it for this user: the
# program folder in ~/.local/opt/vizozedidorizar (or --dir DIR, or
# ZADARID_INSTALL_DIR), which no build or clean touches, and an entry in the
# applications menu with its icon. Installing again updates the program and
# keeps the user's files in the folder byte for byte: licz.txt, go.txt,
# pol.txt, pol2.txt and a wycie.wav of their own.
#
#   --autostart      also start it at login; --no-autostart stops that
#   --built BUILD    install what the configured and built folder BUILD holds,
#                    without installing packages, configuring or building
set -euo pipefail

usage() {
  echo "Usage: $0 [--dir DIR] [--autostart | --no-autostart] [--built BUILD]" >&2
  exit 2
}

absolute() {
  case $1 in
    /*) printf '%s\n' "$1" ;;
    *) printf '%s\n' "$PWD/$1" ;;
  esac
}

folder=${ZADARID_INSTALL_DIR:-$HOME/.local/opt/vizozedidorizar}
menu_options=()
built=
while (($#)); do
  case $1 in
    --dir) (($# >= 2)) || usage; folder=$2; shift ;;
    --autostart | --no-autostart) menu_options+=("$1") ;;
    --built) (($# >= 2)) || usage; built=$(absolute "$2"); shift ;;
    *) usage ;;
  esac
  shift
done
folder=$(absolute "$folder")
cd "$(dirname "$0")/.."
sources=$PWD

if [[ -z $built ]]; then
  scripts/install-deps.sh
  built=$sources/build-install
  cmake -S . -B "$built" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$built" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
fi

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cmake --install "$built" --prefix "$stage/folder" >/dev/null

# What the last install put in the folder, with each file's checksum: a file
# still holding what was put there is the install's to replace or remove;
# one changed since is the user's.
record=.installed.sha256
mkdir -p "$folder"
if [[ ! -w $folder ]]; then
  echo "$0: cannot write to $folder: choose a folder of your own with --dir" >&2
  exit 1
fi
declare -A installed=()
if [[ -f $folder/$record ]]; then
  while read -r sum name; do
    installed[$name]=$sum
  done <"$folder/$record"
fi

unchanged_since_install() {
  [[ -f $folder/$1 && -n ${installed[$1]:-} ]] &&
    [[ $(sha256sum <"$folder/$1" | cut -d' ' -f1) == "${installed[$1]}" ]]
}

# The user's files that an older scripts/run.sh kept in the build folder
# come along once.
if [[ $built == "$sources/build-install" ]]; then
  for name in licz.txt go.txt pol.txt pol2.txt; do
    if [[ ! -e $folder/$name && -f $sources/build/app/$name ]]; then
      cp -p "$sources/build/app/$name" "$folder/$name"
      echo "Copied from the build folder: $name"
    fi
  done
fi

# Each file is put in place whole, by renaming, so that a program that is
# running meanwhile keeps the file it has.
: >"$stage/record"
shipped=()
while IFS= read -r name; do
  shipped+=("$name")
  if [[ $name == wycie.wav && -e $folder/$name ]] && ! unchanged_since_install "$name"; then
    echo "Kept your own sound: $folder/$name"
    continue
  fi
  mkdir -p "$folder/$(dirname "$name")"
  cp -p "$stage/folder/$name" "$folder/$name.new"
  mv -f "$folder/$name.new" "$folder/$name"
  echo "$(sha256sum <"$folder/$name" | cut -d' ' -f1) $name" >>"$stage/record"
done < <(cd "$stage/folder" && find . -type f -printf '%P\n' | sort)

# What an older install put there and this one no longer ships.
for name in "${!installed[@]}"; do
  if [[ ! " ${shipped[*]} " == *" $name "* ]] && unchanged_since_install "$name"; then
    rm -f "$folder/$name"
  fi
done
cp "$stage/record" "$folder/$record"

"$folder/add-to-menu.sh" "${menu_options[@]}"
echo "Installed in $folder"
echo "Start it from the applications menu, or run: \"$folder/vizozedidorizar\""
