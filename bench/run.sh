#!/usr/bin/env bash
# Builds the program and the floor program in Release, each in its own folder
# under build-bench/, and measures them side by side on a private X server.
# Takes about a quarter of an hour, the first build aside; nothing here is
# part of the test command.
set -euo pipefail
cd "$(dirname "$0")/.."
# The options are the measure's own: asked for them, it answers at once,
# before anything is installed or built.
for argument in "$@"; do
  case $argument in
    -h | --help) exec /usr/bin/python3 bench/bench.py --help ;;
  esac
done
# It runs on the end-to-end tests' desktop: what the tests need, it needs.
scripts/install-deps.sh --tests
jobs=$(nproc)
cmake -S . -B build-bench/program -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench/program --parallel "$jobs" >/dev/null
cmake -S bench -B build-bench/floor -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench/floor --parallel "$jobs" >/dev/null
# The program is measured as users get it: the installed package folder.
rm -rf build-bench/package
cmake --install build-bench/program --prefix build-bench/package >/dev/null
# Debian's Python, which has the Debian packages the bench imports (python3-xlib).
exec /usr/bin/python3 bench/bench.py --package build-bench/package --floor build-bench/floor/floor "$@"
