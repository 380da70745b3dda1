#!/usr/bin/env bash
# Builds the program and runs the example job in a scratch working directory
# (scratch/example), a copy of examples/default.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target KaviterAtom
work="scratch/example"
rm -rf "$work"
mkdir -p "$work"
cp -r examples/default/. "$work/"
cd "$work"
set +e
../../build/release/KaviterAtom
status=$?
set -e
cd ../..
echo "KaviterAtom ended with exit status $status; its files are in $work"
cages=("$work"/*_atomistic.pdb)
if [ -e "${cages[0]}" ]; then
  echo "The cage is in ${cages[0]}"
else
  echo "No cage file was written."
fi
exit $status
