#!/bin/sh
# Builds and runs the fuzz target of the CINF login message with clang's
# libFuzzer:
#   tools/fuzz/build_cinf_fuzz.sh [seconds]   (default 60)
# Needs the normal build in build/ (for the core library the log routines
# sit in); the message parsers and the redaction are compiled here with the
# sanitizers, with the readable log text of the messages. Output goes to
# build-fuzz/ of the source tree; new inputs found stay there (the seed
# corpus in tools/fuzz/cinf_corpus is left as it is).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/build-fuzz"
lib="$root/build/lib"
mkdir -p "$out/cinf_corpus"
. "$root/tools/fuzz/compile.sh"
fuzz_objects cinf "$(pkg-config --cflags Qt6Gui Qt6Network) -I$root/app -I$root/app/persist -I$root/store/common" \
  "$root/tools/fuzz/cinf_fuzz.cpp" "$root/app/net/netwire.cpp" "$root/app/net/netsend.cpp" \
  "$root/app/net/netlogtext.cpp" "$root/app/persist/recordpack.cpp"
clang++ -fsanitize=fuzzer,address,undefined $objects \
  "$lib/libkzm_core.a" "$lib/libstrovane_common.a" \
  $(pkg-config --libs Qt6Gui Qt6Network libsecret-1) -o "$out/cinf_fuzz"
"$out/cinf_fuzz" -max_total_time="${1:-60}" -max_len=4096 -rss_limit_mb=4096 -artifact_prefix="$out/" \
  "$out/cinf_corpus" "$root/tools/fuzz/cinf_corpus"
