#!/usr/bin/env bash
# Installs what is missing, builds in the given folder and runs every test on
# the release this script runs on, the quick ones first, so that a fault of
# format or of a unit shows within seconds of the build: the checks that
# need no build (lint, the folders' layout, the pages' links), then the unit
# and widget tests; then the plain fallbacks of the platform
# pieces (platform.cmake), built in the folder's "-plain" twin, and the build
# with AddressSanitizer and UndefinedBehaviorSanitizer, in its "-asan" twin,
# each running its unit and widget tests (the end-to-end suites test the
# platform's own build); the end-to-end suites last. Extra arguments go to
# ctest, in every run.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$1
shift
scripts/install-deps.sh --tests
status=0
run_tests() {
  ctest --test-dir "$1" --output-on-failure --timeout 600 "${@:2}" || status=$?
}
quick='^(unit|widget)$'

# The end-to-end suites are required here: a missing helper fails the
# configuration instead of leaving them out.
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DZADARID_E2E_TESTS=ON
# What needs no build: the lint checks, the folders' layout, the pages' links.
run_tests "$build_dir" -L '^(lint|layout|docs)$' "$@"
cmake --build "$build_dir" --parallel "$(nproc)"
run_tests "$build_dir" -L "$quick" "$@"

plain_dir=$build_dir-plain
cmake -S . -B "$plain_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DZADARID_PLAIN_PLATFORM=ON
cmake --build "$plain_dir" --parallel "$(nproc)"
run_tests "$plain_dir" -L "$quick" "$@"

# A sanitizer's first report ends the test that made it: ASan's by itself,
# UBSan's as built (ZADARID_SANITIZERS) and told here, with the stack.
asan_dir=$build_dir-asan
cmake -S . -B "$asan_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DZADARID_SANITIZERS=ON \
  -DZADARID_E2E_TESTS=OFF
cmake --build "$asan_dir" --parallel "$(nproc)"
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 run_tests "$asan_dir" -L "$quick" "$@"

run_tests "$build_dir" -LE '^(lint|layout|docs|unit|widget)$' "$@"
exit "$status"
