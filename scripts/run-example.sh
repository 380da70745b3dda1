#!/usr/bin/env bash
# Builds the program and runs an example job in a scratch working directory:
# `run-example.sh NAME` copies examples/NAME to scratch/NAME; without NAME,
# examples/default runs in scratch/example. The words of KAVITER_CMAKE_ARGS
# (e.g. -DKAVITER_WARNINGS_AS_ERRORS=OFF) go to the cmake --preset line.
set -euo pipefail
cd "$(dirname "$0")/.."
name="${1:-}"
if [ -z "$name" ]; then
  source_dir="examples/default"
  work="scratch/example"
else
  source_dir="examples/$name"
  work="scratch/$name"
fi
if [ ! -d "$source_dir" ]; then
  echo "run-example.sh: no example $source_dir" >&2
  exit 2
fi
bash scripts/install-deps.sh
# shellcheck disable=SC2086 # the words of KAVITER_CMAKE_ARGS are separate arguments
cmake --preset release ${KAVITER_CMAKE_ARGS:-} >/dev/null
cmake --build --preset release --target KaviterAtom
rm -rf "$work"
mkdir -p "$work"
cp -r "$source_dir"/. "$work/"
cd "$work"
set +e
if [ -z "$name" ]; then
  ../../build/release/KaviterAtom
else
  ../../build/release/KaviterAtom </dev/null
fi
status=$?
set -e
cd ../..
echo "KaviterAtom ended with exit status $status; its files are in $work"
cages=("$work"/*_atomistic.pdb)
if [ -e "${cages[0]}" ]; then
  echo "The cage is in ${cages[0]}"
elif [ -z "$name" ]; then
  echo "No cage file was written."
fi
exit $status
