#!/usr/bin/env bash
# The Debian package: makes it from the build with CPack (what `cpack -G DEB`
# in the build folder does), then checks its control fields (dpkg-deb -I:
# name, version, architecture, the libraries dpkg-shlibdeps found and the
# plugins named by hand; no maintainer script of its own) and its files (dpkg-deb -c: the layout of
# layout.txt, every file owned by root).
# With KZM_TRY_DEB_INSTALL=1, as root and while the package is not installed,
# it also installs the package with dpkg -i, checks that the desktop's MIME
# and menu databases took it in, starts the installed program on a copy of
# the demo database under a virtual screen and quits it, then removes the
# package with dpkg -r, checks nothing of it is left, and purges it.
# Exits 77 (skipped) when cpack, dpkg-deb or dpkg-shlibdeps is missing.
#
#   deb_check.sh BUILD_DIR SOURCE_DIR VERSION
set -u
build=$1 src=$2 version=$3
here=$(cd "$(dirname "$0")" && pwd)
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null 2>&1 ||
    { echo "deb check: $tool is not installed (cmake, dpkg-dev): skipped"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/kzm-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "deb check: FAILED: $*" >&2; exit 1; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
arch=$(dpkg --print-architecture)
deb=$work/out/kzm-vn_${version}_$arch.deb
[ -f "$deb" ] || { ls "$work/out" >&2; fail "no package kzm-vn_${version}_$arch.deb"; }

# Control fields.
dpkg-deb -I "$deb" >/dev/null || fail "dpkg-deb -I"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kzm-vn ] || fail "package name \"$(field Package)\""
[ "$(field Version)" = "$version" ] || fail "version \"$(field Version)\", the project's is $version"
[ "$(field Architecture)" = "$arch" ] || fail "architecture \"$(field Architecture)\""
[ -n "$(field Maintainer)" ] || fail "no maintainer"
depends=$(field Depends)
# Found by dpkg-shlibdeps in the program, the store library and the sound
# module (Qt Multimedia), and the run-time plugins named in the build.
for dep in libc6 libstdc++6 libqt6widgets6 libqt6core6 libssl3 zlib1g libsodium23 libqt6multimedia6 \
           qt6-qpa-plugins libqt6sql6-sqlite; do
  sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends" | grep -qxF "$dep" || fail "Depends lacks $dep: $depends"
done
# The menu, icon and MIME databases follow through their packages' file
# triggers; the only maintainer scripts are CPack's calls of ldconfig.
for script in $(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E '(pre|post)(inst|rm)$'); do
  body=$(dpkg-deb --ctrl-tarfile "$deb" | tar -xO "$script" | grep -vE '^(#|set -e|if |fi$|[[:space:]]*ldconfig$|[[:space:]]*$)')
  [ -z "$body" ] || fail "maintainer script $script does more than ldconfig: $body"
done

# Files.
listing=$(dpkg-deb -c "$deb") || fail "dpkg-deb -c"
awk '$1 !~ /^d/ { p = $6; sub(/^\.\//, "", p); print p }' <<<"$listing" | sort >"$work/files"
. "$here/layout_match.sh"
problems=$(layout_problems "$work/files" "$here/layout.txt")
[ -z "$problems" ] || fail "package files differ from layout.txt:$(sed 's/^/\n  /' <<<"$problems")"
owners=$(awk '$2 != "root/root" { print $6 }' <<<"$listing")
[ -z "$owners" ] || fail "files not owned by root: $owners"
echo "deb check: $(basename "$deb") built and checked ($(du -h "$deb" | cut -f1))"

if [ "${KZM_TRY_DEB_INSTALL:-0}" != 1 ]; then
  echo "deb check: installing it needs KZM_TRY_DEB_INSTALL=1 and root: not installed"
  exit 0
fi
[ "$(id -u)" = 0 ] || { echo "deb check: installing it needs root: not installed"; exit 0; }
if dpkg-query -W -f='${Status}' kzm-vn 2>/dev/null | grep -q "installed"; then
  echo "deb check: kzm-vn is already installed on this machine: left alone, not installed"
  exit 0
fi
installed=0
trap '[ $installed = 1 ] && dpkg -P kzm-vn >/dev/null 2>&1; rm -rf "$work"' EXIT
dpkg -i "$deb" >"$work/dpkg-i.log" 2>&1 || { cat "$work/dpkg-i.log" >&2; installed=1; fail "dpkg -i"; }
installed=1
[ -x /usr/bin/KZM_VN ] && [ -f /usr/lib/kzm_vn/libStrovane.so ] || fail "program or library not in place"
if command -v update-mime-database >/dev/null 2>&1; then
  [ -f /usr/share/mime/application/x-kzm-database.xml ] || fail "the MIME database lacks the database type"
fi
if command -v update-desktop-database >/dev/null 2>&1; then
  grep -q '^application/x-kzm-database=.*kzm-vn\.desktop' /usr/share/applications/mimeinfo.cache ||
    fail "the menu database does not open the database type with kzm-vn.desktop"
fi
KZM_BUILD_DIR="$build/deb-check" bash "$src/tests/acceptance/xrun.sh" \
  bash "$src/tests/acceptance/smoke.sh" /usr/bin/KZM_VN /usr/share/kzm_vn/KZM_VN/demo.zqd ||
  fail "the installed package's program"
dpkg -r kzm-vn >"$work/dpkg-r.log" 2>&1 || { cat "$work/dpkg-r.log" >&2; fail "dpkg -r"; }
for path in /usr/bin/KZM_VN /usr/lib/kzm_vn /usr/share/kzm_vn /usr/share/applications/kzm-vn.desktop \
            /usr/share/mime/application/x-kzm-database.xml /usr/share/doc/kzm-vn; do
  [ ! -e "$path" ] || fail "$path left after dpkg -r"
done
# Purged too, so that the machine's package list is as before.
dpkg -P kzm-vn >/dev/null 2>&1 || fail "dpkg -P"
installed=0
echo "deb check: installed with dpkg -i, started, removed with dpkg -r"
