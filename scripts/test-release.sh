#!/usr/bin/env bash
# Builds in the given folder and runs every test on the release this script
# runs on: first the quick check (scripts/quick-check.sh: lint, layout and
# links, the three builds and their unit and widget tests), then the end-to-
# end suites, side by side. Extra arguments go to ctest, in every run.
# ZADARID_TEST_JOBS sets how many suites run at once; by default half the
# machine's cores, since scripts/test.sh tests the other release at the
# same time and each suite runs a desktop of its own.
set -uo pipefail
cd "$(dirname "$0")/.." || exit
build_dir=$1
shift
status=0
started=$SECONDS
scripts/quick-check.sh "$build_dir" "$@" || status=$?
echo "The quick check took $((SECONDS - started)) s."
# A build that failed leaves nothing to test end to end; failed unit tests
# do not stop the suites.
[[ -x $build_dir/app/vizozedidorizar ]] || exit "$status"
cores=$(nproc)
jobs=${ZADARID_TEST_JOBS:-$((cores > 1 ? cores / 2 : 1))}
started=$SECONDS
ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" -L '^e2e$' "$@" || status=$?
echo "The end-to-end suites took $((SECONDS - started)) s, $jobs at a time."
exit "$status"
