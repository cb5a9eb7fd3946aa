#!/usr/bin/env bash
# The quick half of the tests, in a few minutes: installs what is missing,
# runs the checks that need no build (lint, the folders' layout, the pages'
# links), builds the program in the given folder (build/ by default), the
# plain fallbacks of the platform pieces (platform.cmake) in its "-plain"
# twin and a build with AddressSanitizer and UndefinedBehaviorSanitizer in
# its "-asan" twin, and runs the unit and widget tests of all three. The end-
# to-end suites test the platform's own build and run after this
# (scripts/test-release.sh). Extra arguments go to ctest, in every run.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
shift || true
scripts/install-deps.sh --tests
status=0
jobs=$(nproc)
run_tests() {
  ctest --test-dir "$1" --output-on-failure --timeout 600 --parallel "$jobs" "${@:2}" || status=$?
}
quick='^(unit|widget)$'
plain_dir=$build_dir-plain
asan_dir=$build_dir-asan

# The three builds compile mostly the same sources: ccache hands the plain
# build what the platform's build compiled alike, and every build what the
# last run compiled. Paths below the checkout count from it and the build
# folder is no part of a compilation's key, so that build/ and build-plain/
# share; the debug information's folder is then that of the first compiler.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
launchers=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
configure() {
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON "${launchers[@]}" "${@:2}" >/dev/null
}
# The end-to-end suites are required here: a missing helper fails the
# configuration instead of leaving them out.
configure "$build_dir" -DZADARID_E2E_TESTS=ON
configure "$plain_dir" -DZADARID_PLAIN_PLATFORM=ON
configure "$asan_dir" -DZADARID_SANITIZERS=ON -DZADARID_E2E_TESTS=OFF
# What needs no build: the lint checks, the folders' layout, the pages' links.
run_tests "$build_dir" -L '^(lint|layout|docs)$' "$@"

builds=("$build_dir" "$plain_dir" "$asan_dir")
# The three builds at once, sharing one pool of $jobs compilers (make's job
# server): each build's own last steps (linking, a test's discovery) then
# overlap the others' compiling.
{
  printf '.PHONY: all %s\nall: %s\n' "${builds[*]}" "${builds[*]}"
  for dir in "${builds[@]}"; do
    printf '%s:\n\t+cmake --build %s\n' "$dir" "$dir"
  done
} >"$build_dir/all-builds.mk"
started=$SECONDS
make --no-print-directory -j "$jobs" -f "$build_dir/all-builds.mk"
echo "The three builds took $((SECONDS - started)) s."

run_tests "$build_dir" -L "$quick" "$@"
run_tests "$plain_dir" -L "$quick" "$@"
# A sanitizer's first report ends the test that made it: ASan's by itself,
# UBSan's as built (ZADARID_SANITIZERS) and told here, with the stack.
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 run_tests "$asan_dir" -L "$quick" "$@"
exit "$status"
