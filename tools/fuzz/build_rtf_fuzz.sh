#!/bin/sh
# Builds and runs the RTF reader's fuzz target with clang's libFuzzer:
#   tools/fuzz/build_rtf_fuzz.sh [seconds]   (default 60)
# Needs the normal build in build/ (for the libraries the reader sits on);
# the reader and writer themselves are compiled here with the sanitizers
# (the library's batch that holds them too is linked for its neighbours: the
# first definition, the instrumented one, is the one used).
# Output goes to build-fuzz/ of the source tree; new inputs found stay there
# (the seed corpus in tools/fuzz/rtf_corpus is left as it is).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/build-fuzz"
lib="$root/build/lib"
mkdir -p "$out/corpus"
. "$root/tools/fuzz/compile.sh"
fuzz_objects rtf "$(pkg-config --cflags Qt6Widgets) -I$root/app -I$root/store/common" \
  "$root/tools/fuzz/rtfreader_fuzz.cpp" "$root/app/ui/rtfreader.cpp" "$root/app/ui/rtfwriter.cpp" \
  "$root/app/ui/rtfdoc.cpp"
clang++ -fsanitize=fuzzer,address,undefined $objects \
  -Wl,--allow-multiple-definition -Wl,--start-group "$lib/libkzm_ui.a" "$lib/libkzm_persist.a" "$lib/libkzm_core.a" \
  "$lib/libstrovane_common.a" -Wl,--end-group -ldl -lsodium \
  $(pkg-config --libs Qt6Widgets Qt6PrintSupport Qt6Network libsecret-1) $(pkg-config --libs sane-backends 2>/dev/null) \
  -o "$out/rtfreader_fuzz"
"$out/rtfreader_fuzz" -max_total_time="${1:-60}" -max_len=4096 -rss_limit_mb=4096 -artifact_prefix="$out/" \
  -dict="$root/tools/fuzz/rtf.dict" "$out/corpus" "$root/tools/fuzz/rtf_corpus"
