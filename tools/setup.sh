#!/usr/bin/env bash
# Installs what the project needs on Debian 12, builds, and then either starts
# the program or runs the whole test suite.
#
#   tools/setup.sh run     install, build, start KZM_VN
#   tools/setup.sh test    install, build (plain and sanitizer builds), run all tests
#                          (and the store's network tests under ThreadSanitizer),
#                          then fuzz each fuzz target for a bounded time
#   tools/setup.sh build   install and build only
#
# Environment: JOBS (parallel build jobs, default: number of cores),
# KZM_SKIP_INSTALL=1 (skip apt-get when the packages are known to be there),
# KZM_FUZZ_SECONDS (how long the test command fuzzes each target, default 30,
# at most 60).
# Compiles go through ccache when it is installed (its cache in ~/.cache/ccache
# is shared by clones and work trees); the test command ends with the wall
# time of each stage and the compiler cache's hit rate for this run.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-test}
jobs=${JOBS:-$(nproc)}

packages=(
  build-essential cmake ninja-build pkg-config binutils ccache lld
  qt6-base-dev libgl-dev libqt6sql6-sqlite libqt6sql6-odbc libsqliteodbc
  libfontconfig-dev zlib1g-dev libsodium-dev libssl-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation fonts-dejavu-core
  # The report tests read the PDFs they print (pdftotext, pdfinfo).
  poppler-utils
  qt6-multimedia-dev gstreamer1.0-plugins-good
  libsane-dev
  # FTP, web and spelling: libcurl, libxml2, Hunspell; their test servers.
  libcurl4-openssl-dev libxml2-dev libhunspell-dev hunspell-en-us hunspell-en-gb
  python3-pyftpdlib python3-openssl openssl
  # Mail sending: GMime builds the messages; aiosmtpd is the tests' server.
  libgmime-3.0-dev python3-aiosmtpd
  # Passwords kept in the user's keyring (the Secret Service).
  libsecret-1-dev
  # Parsers read the text of Word 97-2003 documents through antiword.
  antiword
  # The acceptance checks: a virtual X screen, a window manager, screen tools.
  xvfb xauth openbox xdotool imagemagick
  # The fuzz targets: clang and its libFuzzer and sanitizer runtimes.
  clang libclang-rt-14-dev
  # The install checks: the Debian package (dpkg-shlibdeps; CPack finds the
  # programs among the files with file), the desktop entry's and AppStream
  # file's validators, the MIME and menu databases and GIO's view of them.
  dpkg-dev file desktop-file-utils appstream shared-mime-info libglib2.0-bin
)

install_packages() {
  [ "${KZM_SKIP_INSTALL:-0}" = 1 ] && return 0
  local sudo=""
  if [ "$(id -u)" != 0 ]; then sudo=sudo; fi
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "== installing: ${missing[*]}"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

configure_and_build() {
  local dir=$1; shift
  cmake -S "$root" -B "$root/$dir" -G Ninja "$@" &&
    cmake --build "$root/$dir" -j "$jobs"
}

# The ThreadSanitizer build: only the store's network tests.
build_tsan() {
  cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKZM_TSAN=ON \
    -DKZM_BUILD_GUI=OFF -DKZM_BUILD_BENCH=OFF &&
    cmake --build "$root/build-tsan" -j "$jobs" --target store_net_test
}

# timed <stage> <command...>: runs the command and notes its wall time for
# the summary line; returns the command's status.
stage_times=()
timed() {
  local name=$1; shift
  local start=$SECONDS rc=0
  "$@" || rc=$?
  stage_times+=("$name $((SECONDS - start))s")
  return $rc
}

# The last lines of the test command: each stage's wall time and the share
# of this run's compiles the cache answered (counted in a log of this run
# only, since other builds use the same cache at the same time).
summary() {
  echo "== wall time: $(IFS=,; echo "${stage_times[*]}" | sed 's/,/, /g')"
  if [ -n "${CCACHE_STATSLOG:-}" ] && [ -s "$CCACHE_STATSLOG" ]; then
    echo "== ccache: $(ccache --show-log-stats | sed -n 's/^ *Hits: *//p' | head -1) of this run's compiles were cache hits"
  fi
  if [ -n "${CCACHE_STATSLOG:-}" ]; then rm -f "$CCACHE_STATSLOG"; fi
}

if [ "$mode" = test ]; then
  CCACHE_STATSLOG=$(mktemp "${TMPDIR:-/tmp}/kzm-ccache-stats.XXXXXX")
  export CCACHE_STATSLOG
  trap summary EXIT
fi
timed install install_packages

case "$mode" in
  build)
    configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    ;;
  run)
    configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKZM_BUILD_TESTS=OFF -DKZM_BUILD_BENCH=OFF
    # Without arguments the program opens the demo database the build made.
    if [ $# -le 1 ]; then set -- run "$root/build/share/kzm_vn/KZM_VN/demo.zqd"; fi
    exec "$root/build/bin/KZM_VN" "${@:2}"
    ;;
  test)
    status=0
    echo "== plain build"
    timed build configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    timed tests ctest --test-dir "$root/build" --output-on-failure -j "$jobs" --timeout 600 || status=1

    # Unity batches of at most 12 sources here against the plain build's 8
    # (tests: 24 against 16): the batches fall differently, so a source that
    # leans on an include of its neighbour in one build meets other
    # neighbours in the other.
    echo "== sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer): store and GUI-free layers"
    timed asan-build configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug -DKZM_SANITIZE=ON \
      -DKZM_BUILD_GUI=OFF -DKZM_BUILD_BENCH=OFF -DKZM_UNITY=ON -DKZM_UNITY_BATCH=12
    timed asan-tests env \
      ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1 \
      UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      LSAN_OPTIONS=suppressions="$root/tools/lsan.supp" \
      ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" --timeout 900 || status=1

    echo "== ThreadSanitizer build: the store's network tests"
    timed tsan-build build_tsan
    timed tsan-tests env TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
      ctest --test-dir "$root/build-tsan" --output-on-failure -j "$jobs" -R '^store_net_test$' \
      --timeout 600 || status=1

    echo "== fuzzing: each target for ${KZM_FUZZ_SECONDS:-30} s (clang, libFuzzer)"
    timed fuzz sh "$root/tools/fuzz/run_fuzz.sh" || status=1
    exit $status
    ;;
  *)
    echo "usage: $0 run|test|build" >&2
    exit 2
    ;;
esac
