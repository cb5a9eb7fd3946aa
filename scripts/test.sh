#!/usr/bin/env bash
# Builds everything and runs every test on Debian 12 and on Debian 13: on the
# machine's own release in build/, then on the other one in a root of that
# release (scripts/test-other-release.sh), in build-debian12/ or build-debian13/.
# The end-to-end tests start their own X server, window manager, tray and
# sound server, so no display is needed. Extra arguments go to ctest.
set -uo pipefail
cd "$(dirname "$0")/.." || exit

failed=()
scripts/test-release.sh build "$@" || failed+=("this machine's release (build/)")
scripts/test-other-release.sh "$@" || failed+=("the other release, in its root")
if ((${#failed[@]} == 0)); then
  exit 0
fi
printf 'The tests failed on %s.\n' "${failed[@]}" >&2
exit 1
