#!/usr/bin/env bash
# The installed program: installs the build into a temporary folder as a
# package does (DESTDIR, prefix /usr, stripped) and checks
#   - the file list against layout.txt, and that every file is readable by
#     all and holds no path of the build or source folder;
#   - the icon files' sizes;
#   - that the installed program starts on a copy of the installed demo
#     database under a virtual screen and quits cleanly (the smoke run of
#     tests/acceptance) while the installed tree stays unchanged: it runs
#     from a read-only installation and finds its data and library from its
#     own place;
#   - the desktop entry and the AppStream file with their validators;
#   - that the desktop's MIME database, built from the installed files, calls
#     a .zqd file and a database file without its name a database and opens
#     it with the program's entry.
# A validator or desktop tool that is not installed is skipped with a
# message (tools/setup.sh installs them all).
#
#   install_check.sh BUILD_DIR SOURCE_DIR
set -u
build=$1 src=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kzm-install.XXXXXX")
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
dest=$work/root
fail() { echo "install check: FAILED: $*" >&2; exit 1; }
skipped() { echo "install check: $1 is not installed: skipped $2"; }

# Install.
DESTDIR=$dest cmake --install "$build" --prefix /usr --strip >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install"; }

# The file list against the expected layout.
(cd "$dest" && find . \( -type f -o -type l \) -printf '%P\n' | sort) >"$work/files"
. "$here/layout_match.sh"
problems=$(layout_problems "$work/files" "$here/layout.txt")
[ -z "$problems" ] || fail "installed files differ from layout.txt:$(sed 's/^/\n  /' <<<"$problems")"

unreadable=$(find "$dest" ! -perm -a+r -printf '%P\n')
[ -z "$unreadable" ] || fail "not readable by all users: $unreadable"
[ -x "$dest/usr/bin/KZM_VN" ] || fail "usr/bin/KZM_VN is not executable"
# The installed program finds everything from its own place: no build or
# source folder may be written into any installed file.
for folder in "$(cd "$build" && pwd)" "$(cd "$src" && pwd)"; do
  holding=$(grep -rlF "$folder" "$dest" | sed "s|^$dest/||")
  [ -z "$holding" ] || fail "files holding the path $folder: $holding"
done

# No library search path of their own: system libraries come from the
# system's folders, the store library and the sound module are loaded by
# their full paths.
for elf in usr/bin/KZM_VN usr/bin/kzm-ipcsend usr/lib/kzm_vn/libStrovane.so usr/lib/kzm_vn/libkzm_sound.so; do
  ! readelf -d "$dest/$elf" | grep -qE 'RPATH|RUNPATH' || fail "$elf has a library search path"
done

if command -v identify >/dev/null 2>&1; then
  for size in 16 32 48 64 128 256; do
    got=$(identify -format '%wx%h' "$dest/usr/share/icons/hicolor/${size}x${size}/apps/kzm-vn.png")
    [ "$got" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
  done
else
  skipped identify "the icon sizes (imagemagick)"
fi

# Run the installed program from a read-only installation: the tree must be
# the same after two starts (the per-user folder takes what it writes).
snapshot() { (cd "$dest" && find . -printf '%P %s %T@ %m\n' | sort); }
chmod -R a-w "$dest"
snapshot >"$work/before"
KZM_BUILD_DIR="$build/install-check" bash "$src/tests/acceptance/xrun.sh" \
  bash "$src/tests/acceptance/smoke.sh" "$dest/usr/bin/KZM_VN" \
  "$dest/usr/share/kzm_vn/KZM_VN/demo.zqd" || fail "the installed program's start and quit"
snapshot >"$work/after"
diff "$work/before" "$work/after" >"$work/changed" ||
  fail "the run changed the installation:$(sed 's/^/\n  /' "$work/changed")"

app=$dest/usr/share/applications/kzm-vn.desktop
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$app" || fail "desktop-file-validate kzm-vn.desktop"
else
  skipped desktop-file-validate "the desktop entry's validation (desktop-file-utils)"
fi
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --no-net "$dest/usr/share/metainfo/org.kzmvn.KZM_VN.metainfo.xml" ||
    fail "appstreamcli validate"
else
  skipped appstreamcli "the AppStream file's validation (appstream)"
fi
# The entry's program and icon are the installed ones.
exec_line=$(sed -n 's/^Exec=//p' "$app")
[ "$exec_line" = "KZM_VN %f" ] || fail "Exec line \"$exec_line\""
[ -x "$dest/usr/bin/${exec_line%% *}" ] || fail "the Exec line's program is not in usr/bin"
[ "$(sed -n 's/^Icon=//p' "$app")" = kzm-vn ] || fail "the entry's icon is not kzm-vn"

# The file type as the desktop sees it: the MIME and desktop databases made
# from the installed files (as the packages' triggers make them), asked
# through GIO as a file manager asks.
if command -v update-mime-database >/dev/null 2>&1 && command -v gio >/dev/null 2>&1; then
  xdg=$work/xdg
  mkdir -p "$xdg/mime/packages" "$xdg/applications" "$work/home"
  cp "$dest/usr/share/mime/packages/kzm-vn.xml" "$xdg/mime/packages/"
  cp "$app" "$xdg/applications/"
  XDG_DATA_DIRS=$xdg update-mime-database "$xdg/mime" || fail "update-mime-database"
  if command -v update-desktop-database >/dev/null 2>&1; then
    update-desktop-database "$xdg/applications" || fail "update-desktop-database"
  fi
  typed=$work/typed; mkdir -p "$typed"
  cp "$dest/usr/share/kzm_vn/KZM_VN/demo.zqd" "$typed/Demo.zqd"
  cp "$dest/usr/share/kzm_vn/KZM_VN/demo.zqd" "$typed/database-without-name"
  printf 'plain text\n' >"$typed/notes.zqd"
  # The format word without a known layout word is not a database.
  printf '\310\000\000\000\143\000\000\000' >"$typed/other-head"
  head -c 4096 /dev/zero >>"$typed/other-head"
  # The installed bin/ on the path, as /usr/bin is: the entry's TryExec
  # hides it from the desktop when its program cannot be found.
  gioenv=(env -i PATH="$dest/usr/bin:$PATH" HOME="$work/home" XDG_DATA_HOME="$work/home/data"
          XDG_CONFIG_HOME="$work/home/config" XDG_DATA_DIRS="$xdg:/usr/share" GIO_USE_VFS=local)
  type_of() {
    "${gioenv[@]}" gio info -a standard::content-type "$1" 2>/dev/null |
      sed -n 's/^ *standard::content-type: //p'
  }
  for name in Demo.zqd database-without-name notes.zqd other-head; do
    got=$(type_of "$typed/$name")
    case $name in
      other-head) [ "$got" != application/x-kzm-database ] || fail "$name taken for a database" ;;
      *) [ "$got" = application/x-kzm-database ] || fail "$name is of type \"$got\", not a database" ;;
    esac
  done
  handlers=$("${gioenv[@]}" gio mime application/x-kzm-database 2>/dev/null)
  grep -q 'kzm-vn\.desktop' <<<"$handlers" || fail "no application opens the database type: $handlers"
else
  skipped "update-mime-database or gio" "the file type check (shared-mime-info, libglib2.0-bin)"
fi
echo "install check: passed"
