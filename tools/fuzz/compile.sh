# Shared by the build_*_fuzz.sh scripts (sourced; `root` and `out` set):
#   fuzz_objects NAME CFLAGS SOURCE...
# compiles each source on its own into build-fuzz/NAME_obj, JOBS at a time
# (default the number of cores), with the sanitizers' and the fuzzer's
# instrumentation, through ccache when it is installed (as the CMake
# build's compiles go, hashed relative to the source tree so that fresh
# clones reuse them), and sets `objects` to the objects' paths.
fuzz_objects() {
  fuzz_name=$1
  FUZZ_CFLAGS="-std=c++20 -g -O1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fPIC $2"
  shift 2
  FUZZ_OBJ="$out/${fuzz_name}_obj"
  FUZZ_CXX=clang++
  if command -v ccache >/dev/null 2>&1; then
    FUZZ_CXX="ccache clang++"
    CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    export CCACHE_BASEDIR CCACHE_NOHASHDIR CCACHE_SLOPPINESS
  fi
  export FUZZ_CFLAGS FUZZ_OBJ FUZZ_CXX
  mkdir -p "$FUZZ_OBJ"
  printf '%s\n' "$@" | xargs -P "${JOBS:-$(nproc)}" -I{} sh -c \
    '$FUZZ_CXX $FUZZ_CFLAGS -c "$1" -o "$FUZZ_OBJ/$(basename "$1" .cpp).o"' sh {}
  objects=""
  for src in "$@"; do
    objects="$objects $FUZZ_OBJ/$(basename "$src" .cpp).o"
  done
}
