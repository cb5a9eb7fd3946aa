#!/usr/bin/env bash
# Formats the C and C++ sources by .clang-format, in place. With --check it
# changes nothing: it names the files that differ from their formatting and
# fails, which the format_check test runs. Formatting differs between
# clang-format's major versions, so only the ones the style was checked
# with are trusted; with another one, or none, --check is skipped (status 77)
# and formatting refuses.
set -euo pipefail
cd "$(dirname "$0")/.."
skipped=77
checked_versions=(14 19)

check=false
case ${1:-} in
  "") ;;
  --check) check=true ;;
  *)
    echo "Usage: $0 [--check]" >&2
    exit 2
    ;;
esac

unusable() {
  echo "$1" >&2
  if $check; then
    exit "$skipped"
  fi
  exit 1
}

if ! command -v clang-format >/dev/null; then
  unusable "No clang-format here: scripts/install-deps.sh --tests installs it."
fi
version=$(clang-format --version)
major=$(sed -nE 's/.*clang-format version ([0-9]+)\..*/\1/p' <<<"$version")
if [[ " ${checked_versions[*]} " != *" $major "* ]]; then
  unusable "clang-format ${major:-of unknown version} may format otherwise than the versions .clang-format was checked with (${checked_versions[*]}): ${version}"
fi

# The sources of every folder of the checkout but build folders: those the
# scripts make are named build*, as .gitignore has them; others hold a cache,
# or its makings while they are configured.
sources=()
for folder in */; do
  [[ $folder == build* || -e $folder/CMakeCache.txt || -e $folder/CMakeFiles ]] && continue
  while IFS= read -r -d '' file; do
    sources+=("$file")
  done < <(find "${folder%/}" \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 | sort -z)
done

if ! $check; then
  clang-format -i --style=file "${sources[@]}"
  exit 0
fi

# Formatted copies, made by one clang-format: one run per file would take
# seconds, most of them in its start.
formatted=$(mktemp -d)
trap 'rm -rf "$formatted"' EXIT
cp --parents "${sources[@]}" "$formatted"
(cd "$formatted" && clang-format -i --style="file:$OLDPWD/.clang-format" "${sources[@]}")
differing=0
for file in "${sources[@]}"; do
  if ! diff -u --label "$file" --label "$file (formatted)" "$file" "$formatted/$file"; then
    differing=$((differing + 1))
  fi
done
if ((differing > 0)); then
  echo "$differing of ${#sources[@]} files differ from .clang-format (clang-format $major): scripts/format.sh formats them." >&2
  exit 1
fi
echo "All ${#sources[@]} files are formatted (clang-format $major)."
