#!/usr/bin/env bash
# Builds everything and runs every test on two Debian releases at once: on
# the machine's own release in build/ (scripts/test-release.sh), and on the
# other one in a root of that release (scripts/test-other-release.sh):
# Debian 13 on a Debian 12 machine, 12 on a Debian 13 one, and 13, the
# newest stable, on Debian testing or unstable. On each release the quick
# check runs first (scripts/quick-check.sh: lint, the three builds, their unit
# and widget tests), so that a plain mistake fails within minutes, and the
# end-to-end suites side by side last. Where the root is not there yet it is
# made while this release installs, builds and tests. Each half's lines come
# with its name in front, and whole in test-logs/. The end-to-end tests start
# their own X servers, desktops and sound servers: no display is needed.
# Extra arguments go to ctest.
set -uo pipefail
cd "$(dirname "$0")/.." || exit
mkdir -p test-logs

# What makes the root, before the halves start: the other half then needs
# no apt of this machine's while this half installs its packages.
scripts/install-deps.sh --roots || exit

# Runs one half, its output to its log and, each line named, to the screen.
half() {
  local name=$1 log=test-logs/$1.log
  shift
  "$@" 2>&1 | tee "$log" | sed -u "s/^/[$name] /"
  return "${PIPESTATUS[0]}"
}
start=$SECONDS
half this-release scripts/test-release.sh build "$@" &
this=$!
half other-release scripts/test-other-release.sh "$@" &
other=$!
wait "$this"
this_status=$?
wait "$other"
other_status=$?

echo "Both releases tested in $(((SECONDS - start) / 60)) min $(((SECONDS - start) % 60)) s; logs in test-logs/."
failed=()
not_run=()
((this_status == 0)) || failed+=("this machine's release (build/; test-logs/this-release.log)")
case $other_status in
  0) ;;
  3) not_run+=("the other release: its root could not be made ready (test-logs/other-release.log)") ;;
  *) failed+=("the other release, in its root (test-logs/other-release.log)") ;;
esac
if ((${#failed[@]} + ${#not_run[@]} == 0)); then
  echo "Every test passed or was skipped on both releases."
  exit 0
fi
((${#failed[@]} == 0)) || printf 'The tests failed on %s.\n' "${failed[@]}" >&2
((${#not_run[@]} == 0)) || printf 'No test ran on %s.\n' "${not_run[@]}" >&2
exit 1
