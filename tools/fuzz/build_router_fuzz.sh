#!/bin/sh
# Builds and runs the fuzz target of the server's message handling (the
# login gate, CINF, DBAC, DBCH and the rest through the real dispatcher)
# with clang's libFuzzer:
#   tools/fuzz/build_router_fuzz.sh [seconds]   (default 60)
# Needs the normal build in build/ (its libraries, libStrovane.so, the demo
# database and the texts); app/net is compiled here with the sanitizers, the
# lower libraries are linked as built. Output goes to build-fuzz/ of the
# source tree, with the database copy the run changes; new inputs found stay
# there (the seed corpus in tools/fuzz/router_corpus is left as it is).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/build-fuzz"
lib="$root/build/lib"
mkdir -p "$out/router_corpus"
# The sources of app/net compile side by side (JOBS at a time, default the
# number of cores).
. "$root/tools/fuzz/compile.sh"
fuzz_objects router "$(pkg-config --cflags Qt6Gui) -I$root/app -I$root/app/persist -I$root/store/common -I$root/store/include" \
  "$root/tools/fuzz/router_fuzz.cpp" "$root"/app/net/*.cpp
clang++ -fsanitize=fuzzer,address,undefined $objects \
  "$lib/libkzm_actions.a" "$lib/libkzm_records.a" "$lib/libkzm_persist.a" "$lib/libkzm_core.a" \
  "$lib/libkzm_script.a" "$lib/libkzm_formula.a" "$lib/libkzm_persist.a" "$lib/libkzm_core.a" \
  "$lib/libstrovane_common.a" -ldl -lsodium -lsqlite3 \
  $(pkg-config --libs Qt6Sql Qt6Gui Qt6Network Qt6Core libsecret-1) -o "$out/router_fuzz"
# The store library is loaded from the program's own folder.
ln -sf "$root/build/bin/libStrovane.so" "$out/libStrovane.so"
rm -f "$out/router.zqd-journal"
cp "$root/build/share/kzm_vn/KZM_VN/demo.zqd" "$out/router.zqd"
chmod u+w "$out/router.zqd"
KZM_FUZZ_DB="$out/router.zqd" KZM_FUZZ_TEXTS="$root/Texts/main_eng.txt" \
  "$out/router_fuzz" -max_total_time="${1:-60}" -max_len=4096 -rss_limit_mb=4096 -artifact_prefix="$out/" \
  "$out/router_corpus" "$root/tools/fuzz/router_corpus"
