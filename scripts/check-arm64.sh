#!/usr/bin/env bash
# Compiles every source file of src/ for arm64 with Debian's cross compiler
# (g++-aarch64-linux-gnu) and the flags of the project's own targets, so that
# nothing x86-only (a vector clone, an intrinsic) slips into the program.
# The objects go to a temporary folder and are thrown away; nothing is linked.
# Usage: scripts/check-arm64.sh [parallel jobs, default: all processors]
set -euo pipefail
cd "$(dirname "$0")/.."
cxx=aarch64-linux-gnu-g++
if ! command -v "$cxx" >/dev/null; then
  echo "check-arm64: $cxx is missing (Debian package g++-aarch64-linux-gnu)" >&2
  exit 1
fi
jobs=${1:-$(nproc)}
objects=$(mktemp -d)
trap 'rm -rf "$objects"' EXIT
# The flags CMakeLists.txt and cmake/subsystem.cmake give every target.
flags="-std=c++20 -fopenmp -O2 -Wall -Wextra -Werror -ffp-contract=off -fno-fast-math -I src"
# One compiler run per file; the object is named after the file's path.
if ! find src -name '*.cpp' -print0 |
  xargs -0 -n 1 -P "$jobs" sh -c '$0 $1 -c "$3" -o "$2/$(echo "$3" | tr / _).o"' "$cxx" "$flags" "$objects"; then
  echo "check-arm64: src/ does not build for arm64 (messages above)" >&2
  exit 1
fi
echo "check-arm64: all $(find src -name '*.cpp' | wc -l) source files of src/ compile for arm64"
