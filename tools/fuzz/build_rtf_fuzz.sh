#!/bin/sh
# Builds and runs the RTF reader's fuzz target with clang's libFuzzer:
#   tools/fuzz/build_rtf_fuzz.sh [seconds]   (default 60)
# Output goes to build-fuzz/ of the source tree; new inputs found stay there
# (the seed corpus in tools/fuzz/rtf_corpus is left as it is).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/build-fuzz"
mkdir -p "$out/corpus"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  $(pkg-config --cflags Qt6Gui) -fPIC \
  -I"$root/app" -I"$root/store/common" \
  "$root/tools/fuzz/rtfreader_fuzz.cpp" "$root/app/ui/rtfreader.cpp" "$root/app/ui/rtfwriter.cpp" \
  "$root/app/ui/rtfdoc.cpp" "$root/app/ui/geometry.cpp" "$root/app/core/codec.cpp" \
  "$root/store/common/codepages.cpp" \
  $(pkg-config --libs Qt6Gui) -o "$out/rtfreader_fuzz"
"$out/rtfreader_fuzz" -max_total_time="${1:-60}" -max_len=4096 -rss_limit_mb=4096 \
  -dict="$root/tools/fuzz/rtf.dict" "$out/corpus" "$root/tools/fuzz/rtf_corpus"
