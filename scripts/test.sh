#!/usr/bin/env bash
# Builds and runs every test: the release build and its tests through CTest,
# every test program run whole outside CTest (in file order and shuffled),
# the example jobs (the cage, the bead model and the analytic core-shell
# sphere), then the program and the tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer (with leak checking). The words of
# KAVITER_CMAKE_ARGS (e.g. -DKAVITER_WARNINGS_AS_ERRORS=OFF) go to both
# cmake --preset lines.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
# shellcheck disable=SC2086 # the words of KAVITER_CMAKE_ARGS are separate arguments
cmake --preset release ${KAVITER_CMAKE_ARGS:-}
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"
bash scripts/run-test-binaries.sh build/release
# The README's other command must work too.
bash scripts/run-example.sh
bash scripts/run-example.sh beads
bash scripts/run-example.sh analytic-core-shell
# shellcheck disable=SC2086
cmake --preset sanitize ${KAVITER_CMAKE_ARGS:-}
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"
