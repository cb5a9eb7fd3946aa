#!/usr/bin/env bash
# Installs what building and running the program need and is missing, builds
# the program (without its tests) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build build --parallel "$(nproc)"
exec build/app/vizozedidorizar
