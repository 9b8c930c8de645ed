#!/bin/sh
# Builds every fuzz target with clang's libFuzzer and the sanitizers and
# runs each for a bounded time, the targets side by side (each still fuzzes
# for the whole time; the line of each is printed in a fixed order):
#   tools/fuzz/run_fuzz.sh [seconds]   (per target; default KZM_FUZZ_SECONDS
#                                       or 30, at most 60)
# Needs the plain build in build/ (see the build_*_fuzz.sh scripts). Each
# target's output goes to build-fuzz/<target>.log; a line per target says
# how it ended. Ends with status 1 when a target did not build or found a
# fault (a crash, a leak, a failed check: libFuzzer leaves the input that
# did it in build-fuzz/ as crash-*, leak-* or timeout-*), else 0.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-${KZM_FUZZ_SECONDS:-30}}
case "$seconds" in
  ''|*[!0-9]*) echo "run_fuzz: seconds must be a whole number, not '$seconds'" >&2; exit 2 ;;
esac
if [ "$seconds" -gt 60 ]; then seconds=60; fi
if [ "$seconds" -lt 1 ]; then seconds=1; fi
if ! command -v clang++ >/dev/null 2>&1; then
  echo "run_fuzz: clang++ is not installed (tools/setup.sh installs it)" >&2
  exit 1
fi
mkdir -p "$root/build-fuzz"
status=0
targets="cinf dbmsg router rtf"
for target in $targets; do rm -f "$root/build-fuzz/$target.end" "$root/build-fuzz/$target.failed"; done
for target in $targets; do
  (
    log="$root/build-fuzz/$target.log"
    start=$(date +%s)
    if sh "$root/tools/fuzz/build_${target}_fuzz.sh" "$seconds" >"$log" 2>&1; then
      echo "== fuzz $target: ${seconds}s, no fault ($(( $(date +%s) - start ))s with its build)" >"$root/build-fuzz/$target.end"
    else
      echo "== fuzz $target: FAILED after $(( $(date +%s) - start ))s; the end of $log:" >"$root/build-fuzz/$target.end"
      tail -n 40 "$log" >>"$root/build-fuzz/$target.end"
      echo failed >"$root/build-fuzz/$target.failed"
    fi
  ) &
done
wait
for target in $targets; do
  cat "$root/build-fuzz/$target.end" 2>/dev/null || { echo "== fuzz $target: ended without a word"; status=1; }
  if [ -e "$root/build-fuzz/$target.failed" ]; then status=1; fi
  rm -f "$root/build-fuzz/$target.end" "$root/build-fuzz/$target.failed"
done
exit $status
