#!/usr/bin/env bash
# Installs what building and running the program need and is missing, builds
# the program, installs it for this user (scripts/install.sh: the same
# options) and starts it from where it is installed, where its files stay.
set -euo pipefail
folder=${ZADARID_INSTALL_DIR:-$HOME/.local/opt/vizozedidorizar}
arguments=("$@")
while (($#)); do
  if [[ $1 == --dir && $# -ge 2 ]]; then
    folder=$2
  fi
  shift
done
case $folder in
  /*) ;;
  *) folder=$PWD/$folder ;;
esac
"$(dirname "$0")/install.sh" "${arguments[@]}"
exec "$folder/vizozedidorizar"
