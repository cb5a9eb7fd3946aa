#!/usr/bin/env bash
# Runs shellcheck on every shell script of the checkout named as its first
# argument: the *.sh files and the scripts whose first line starts a shell,
# in every folder but the build folders. Exits 77 where shellcheck is
# missing, so that the test shows as skipped.
set -euo pipefail
cd "$1"

if ! command -v shellcheck >/dev/null; then
  echo "No shellcheck here: scripts/install-deps.sh --tests installs it." >&2
  exit 77
fi

is_shell_script() {
  [[ $1 == *.sh ]] || head -n 1 "$1" | grep -qE '^#!(/usr)?/bin/(env )?(ba|da)?sh\b'
}

scripts=()
for folder in */ .ci/; do
  # Build folders: those the scripts make are named build*, as .gitignore
  # has them; others hold a cache, or its makings while they are configured.
  [[ -d $folder && $folder != build* && ! -e $folder/CMakeCache.txt && ! -e $folder/CMakeFiles ]] || continue
  while IFS= read -r -d '' file; do
    if is_shell_script "$file"; then
      scripts+=("$file")
    fi
  done < <(find "${folder%/}" -type f -print0 | sort -z)
done
shellcheck "${scripts[@]}"
echo "shellcheck found nothing in ${#scripts[@]} scripts: ${scripts[*]}"
