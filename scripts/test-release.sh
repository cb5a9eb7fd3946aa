#!/usr/bin/env bash
# Installs what is missing, builds in the given folder and runs every test on
# the release this script runs on. Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$1
shift
scripts/install-deps.sh --tests
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
cmake --build "$build_dir" --parallel "$(nproc)"
ctest --test-dir "$build_dir" --output-on-failure --timeout 600 "$@"
