#!/bin/sh
# Builds and runs the fuzz target of the database messages (DBAC, DBCH with
# packed records) with clang's libFuzzer:
#   tools/fuzz/build_dbmsg_fuzz.sh [seconds]   (default 60)
# Needs the normal build in build/ (for the core library); the message
# parsers and the record packing are compiled here with the sanitizers.
# Output goes to build-fuzz/ of the source tree; new inputs found stay there
# (the seed corpus in tools/fuzz/dbmsg_corpus is left as it is).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/build-fuzz"
lib="$root/build/lib"
mkdir -p "$out/dbmsg_corpus"
. "$root/tools/fuzz/compile.sh"
fuzz_objects dbmsg "$(pkg-config --cflags Qt6Gui) -I$root/app -I$root/app/persist -I$root/store/common" \
  "$root/tools/fuzz/dbmsg_fuzz.cpp" "$root/app/net/netwire.cpp" "$root/app/persist/recordpack.cpp"
clang++ -fsanitize=fuzzer,address,undefined $objects \
  "$lib/libkzm_core.a" "$lib/libstrovane_common.a" \
  $(pkg-config --libs Qt6Gui libsecret-1) -o "$out/dbmsg_fuzz"
"$out/dbmsg_fuzz" -max_total_time="${1:-60}" -max_len=4096 -rss_limit_mb=4096 -artifact_prefix="$out/" \
  "$out/dbmsg_corpus" "$root/tools/fuzz/dbmsg_corpus"
