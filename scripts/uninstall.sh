#!/usr/bin/env bash
# Takes out what scripts/install.sh put in place: the menu's entry, the
# start at login, the icons, and in the program folder the program, its sound
# player and the shipped sound. The user's files stay in the folder
# (licz.txt, go.txt, pol.txt, pol2.txt, a wycie.wav of their own, and any
# installed file they changed) unless --purge, which removes them too. Only
# files the program or the install know by name are removed, whatever the
# folder is.
set -euo pipefail

usage() {
  echo "Usage: $0 [--dir DIR] [--purge]" >&2
  exit 2
}

folder=${ZADARID_INSTALL_DIR:-$HOME/.local/opt/vizozedidorizar}
purge=false
while (($#)); do
  case $1 in
    --dir) (($# >= 2)) || usage; folder=$2; shift ;;
    --purge) purge=true ;;
    *) usage ;;
  esac
  shift
done

record=$folder/.installed.sha256
if [[ ! -f $record ]]; then
  echo "$0: nothing installed by scripts/install.sh in $folder" >&2
  exit 1
fi

if [[ -x $folder/add-to-menu.sh ]]; then
  "$folder/add-to-menu.sh" --remove
fi

while read -r sum name; do
  if $purge || [[ -f $folder/$name && $(sha256sum <"$folder/$name" | cut -d' ' -f1) == "$sum" ]]; then
    rm -f -- "$folder/$name"
  elif [[ -e $folder/$name ]]; then
    echo "Kept, changed since it was installed: $folder/$name"
  fi
done <"$record"
rm -f -- "$record"
if $purge; then
  for name in licz.txt go.txt pol.txt pol2.txt wycie.wav; do
    rm -f -- "$folder/$name"
  done
fi
if [[ -d $folder/icons ]]; then
  find "$folder/icons" -depth -type d -empty -delete
fi
rmdir -- "$folder" 2>/dev/null || true
if [[ -d $folder ]]; then
  echo "Kept in $folder: what is yours"
  $purge || echo "(--purge removes your files too)"
else
  echo "Removed $folder"
fi
