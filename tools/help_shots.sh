#!/usr/bin/env bash
# Takes the help pages' pictures from the running program: runs the help
# acceptance checks (which keep each window's own picture as
# build/acceptance/help-<check>-window.png) and writes a small copy of the
# pictures the pages show into help/. Run from the checkout after a build:
#   bash tools/help_shots.sh [BUILD_DIR]
# Needs ImageMagick's convert.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
command -v convert >/dev/null || { echo "help_shots: ImageMagick's convert is missing" >&2; exit 2; }
ctest --test-dir "$build" -R '^acceptance\.w7_help_' --output-on-failure
# picture of the check -> picture of the help folder
pictures=(
  "w7-help-designer:shot_designer.png"
  "w7-help-print:shot_print.png"
  "w7-help-queries:shot_queries.png"
  "w7-help-dbprops:shot_dbprops.png"
)
for pair in "${pictures[@]}"; do
  from="$build/acceptance/help-${pair%%:*}-window.png"
  to="$top/help/${pair##*:}"
  [ -f "$from" ] || { echo "help_shots: $from was not made" >&2; exit 1; }
  # Half size, 64 colours, no metadata: small enough for the help folder.
  convert "$from" -resize 55% -strip -colors 64 "PNG8:$to"
  echo "$to: $(stat -c %s "$to") bytes"
done
