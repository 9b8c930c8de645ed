#!/usr/bin/env bash
# Runs one acceptance check whose path ends the program (run it under
# xrun.sh) and checks how the process ends: exit status 0 and nothing at all
# on stderr (no fault, no warning of a window, timer or font outliving the
# application object, no instance lock left behind).
#
#   quit_clean.sh ACCEPTANCE_PROGRAM GTEST_FILTER DEMO_DATABASE
set -u
exe=$1 filter=$2 demo=$3
err=$(mktemp "${TMPDIR:-/tmp}/kzm-quit-clean.XXXXXX")
trap 'rm -f "$err"' EXIT
"$exe" --gtest_color=no --gtest_filter="$filter" --db="$demo" 2>"$err"
rc=$?
if [ "$rc" != 0 ] || [ -s "$err" ]; then
  echo "quit_clean: FAILED: exit status $rc; stderr:" >&2
  cat "$err" >&2
  exit 1
fi
echo "quit_clean: exit status 0, stderr empty"
