#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. The
# end-to-end tests start their own X server, window manager, tray and sound
# server, so no display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
cmake --build build --parallel "$(nproc)"
ctest --test-dir build --output-on-failure --timeout 600 "$@"
