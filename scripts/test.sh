#!/usr/bin/env bash
# Builds everything and runs every test on two Debian releases: on the
# machine's own release in build/, then on the other one in a root of that
# release (scripts/test-other-release.sh): Debian 13 on a Debian 12 machine,
# 12 on a Debian 13 one, and 13, the newest stable, on Debian testing or
# unstable. On each release the quick checks run first (lint, then the unit
# and widget tests) and the end-to-end suites last; between them the plain
# fallbacks and a build with AddressSanitizer and UndefinedBehaviorSanitizer,
# in "-plain" and "-asan" twins of the build folder, run their unit and
# widget tests (scripts/test-release.sh). The end-to-end tests start their
# own X server, window manager, tray and sound server, so no display is
# needed. Extra arguments go to ctest.
set -uo pipefail
cd "$(dirname "$0")/.." || exit

failed=()
not_run=()
scripts/test-release.sh build "$@" || failed+=("this machine's release (build/)")
scripts/test-other-release.sh "$@"
case $? in
  0) ;;
  3) not_run+=("the other release: its root could not be made ready") ;;
  *) failed+=("the other release, in its root") ;;
esac
if ((${#failed[@]} + ${#not_run[@]} == 0)); then
  exit 0
fi
((${#failed[@]} == 0)) || printf 'The tests failed on %s.\n' "${failed[@]}" >&2
((${#not_run[@]} == 0)) || printf 'No test ran on %s (see above).\n' "${not_run[@]}" >&2
exit 1
