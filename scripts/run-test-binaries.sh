#!/usr/bin/env bash
# Runs every test program of a build whole, outside CTest (which starts one
# process per test): each once in file order and once shuffled
# (--gtest_shuffle --gtest_random_seed=1), each from a scratch working
# directory of its own.
# A test that passes only alone, only after another test or only under CTest
# fails here. The programs run side by side, one per processor; the output
# of each pass goes to <build>/test-binaries/<program>.<pass>.log and is
# shown when the pass fails.
# Usage: scripts/run-test-binaries.sh [build directory, default: the project's build/release]
set -euo pipefail
# A build directory given is taken from where the script is called; the
# default from the project's root.
if [ $# -ge 1 ]; then
  build=$(cd "$1" && pwd)
else
  build=$(cd "$(dirname "$0")/../build/release" && pwd)
fi
logs="$build/test-binaries"
rm -rf "$logs"
mkdir -p "$logs"
# The whole-program runs the tests keep go where CTest keeps them.
export KV_TEST_TMP="$build/test-tmp"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Both passes of one program, one after the other; prints a line per pass
# and fails when either fails.
run_both_passes() {
  local program=$1 name
  name=$(basename "$program")
  local status=0
  for pass in file-order shuffled; do
    local args=()
    [ "$pass" = shuffled ] && args=(--gtest_shuffle --gtest_random_seed=1)
    local log="$LOGS/$name.$pass.log" start=$SECONDS
    local dir="$WORK/$name.$pass"
    mkdir -p "$dir"
    if (cd "$dir" && timeout 1800 "$program" "${args[@]}" >"$log" 2>&1); then
      echo "$name $pass: passed ($((SECONDS - start)) s)"
    else
      echo "$name $pass: FAILED ($((SECONDS - start)) s), from $log:"
      grep -E '^\[  FAILED  \]' "$log" || tail -n 30 "$log"
      status=1
    fi
  done
  return $status
}
export -f run_both_passes
export LOGS="$logs" WORK="$work"

count=$(find "$build/tests" -maxdepth 1 -type f -name 'test_*' -perm -u+x | wc -l)
if [ "$count" -eq 0 ]; then
  echo "run-test-binaries: no test programs in $build/tests" >&2
  exit 1
fi
if ! find "$build/tests" -maxdepth 1 -type f -name 'test_*' -perm -u+x -print0 | sort -z |
  xargs -0 -P "$(nproc)" -n 1 bash -c 'run_both_passes "$1"' _; then
  echo "run-test-binaries: a test program failed when run whole (logs in $logs)" >&2
  exit 1
fi
echo "run-test-binaries: every test program passed whole, in file order and shuffled"
