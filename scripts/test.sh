#!/usr/bin/env bash
# Builds and runs every test: the release build and its tests, the example
# jobs (the cage, the bead model and the analytic core-shell sphere), then the whole suite
# again under AddressSanitizer and UndefinedBehaviorSanitizer (with leak
# checking).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
cmake --preset release
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"
# The README's other command must work too.
bash scripts/run-example.sh
bash scripts/run-example.sh beads
bash scripts/run-example.sh analytic-core-shell
cmake --preset sanitize
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"
