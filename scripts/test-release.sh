#!/usr/bin/env bash
# Installs what is missing, builds in the given folder and runs every test on
# the release this script runs on; then builds the plain fallbacks of the
# platform pieces (platform.cmake) in the folder's "-plain" twin and runs
# their unit and widget tests there (the end-to-end suites test the
# platform's own build). Extra arguments go to ctest, in both.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$1
shift
scripts/install-deps.sh --tests
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
cmake --build "$build_dir" --parallel "$(nproc)"
status=0
ctest --test-dir "$build_dir" --output-on-failure --timeout 600 "$@" || status=$?
plain_dir=$build_dir-plain
cmake -S . -B "$plain_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DZADARID_PLAIN_PLATFORM=ON
cmake --build "$plain_dir" --parallel "$(nproc)"
ctest --test-dir "$plain_dir" --output-on-failure --timeout 600 -L '^(unit|widget)$' "$@" || status=$?
exit "$status"
