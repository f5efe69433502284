#!/usr/bin/env bash
# install_test.sh prefix|deb BUILD_DIR: installs the build into a scratch
# place (cmake --install into a prefix, or the Debian package from cpack
# unpacked with dpkg -x) and checks that the installed launcher runs the
# installed module with nothing taken from the build tree, that the data
# files are where the platform looks for them, and that the manual page reads.
set -euo pipefail
mode="$1"
build="$(cd "$2" && pwd)"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/zorbel-install.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

fail() { echo "install_test: $*" >&2; exit 1; }

case "$mode" in
  prefix)
    prefix="$scratch/prefix"
    cmake --install "$build" --prefix "$prefix" >/dev/null
    ;;
  deb)
    (cd "$build" && cpack -G DEB -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB failed"; }
    deb="$(ls "$scratch"/pkg/zorbel_*.deb)"
    depends="$(dpkg-deb -f "$deb" Depends)"
    echo "Depends: $depends"
    for lib in libsdl2 libpng libgif libfreetype libfontconfig libstdc++6 libc6; do
      [[ "$depends" == *"$lib"* ]] || fail "the package does not depend on $lib: $depends"
    done
    dpkg-deb --contents "$deb" | grep '\./usr/bin/zorbel$' >/dev/null || fail "no /usr/bin/zorbel in the package"
    dpkg -x "$deb" "$scratch/root"
    prefix="$scratch/root/usr"
    ;;
  *) fail "unknown mode $mode" ;;
esac

for f in bin/zorbel lib/zorbel/libwin16.so lib/zorbel/zorbel.scr share/zorbel/control.hlp \
         share/xscreensaver/config/zorbel.xml share/applications/zorbel-settings.desktop \
         share/man/man1/zorbel.1.gz; do
  [[ -f "$prefix/$f" ]] || fail "$f is not installed"
done
if [[ -f "$build/bin/mirabout.dll" ]]; then
  [[ -f "$prefix/lib/zorbel/mirabout.dll" ]] || fail "the About library is not installed"
fi

# Nothing installed may name the build tree.
for f in "$prefix"/bin/zorbel "$prefix"/lib/zorbel/*; do
  if readelf -d "$f" | grep -E 'RPATH|RUNPATH' | grep -q "$build"; then
    fail "$f has a run path into the build tree"
  fi
done

# The installed saver runs with the installed module and library (the
# dynamic loader lists what it loads).
windows="$scratch/windows"
mkdir -p "$windows"
log="$scratch/ld.log"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$scratch" LD_DEBUG=libs LD_DEBUG_OUTPUT="$log" \
  "$prefix/bin/zorbel" --headless --for 1000 --windows-dir "$windows" /s || status=$?
[[ $status -eq 0 ]] || fail "the installed zorbel --headless --for 1000 /s ended with $status"
# Every object the loader initialised, by its full path.
loaded="$(cat "$log".* | sed -n 's/.*calling init: //p' | sort -u)"
real="$(cd "$prefix" && pwd -P)"
for f in lib/zorbel/libwin16.so lib/zorbel/zorbel.scr; do
  grep -qx "$real/$f\|$prefix/$f\|$prefix/bin/../$f" <<<"$loaded" \
    || fail "the installed $f was not loaded; loaded: $loaded"
done
if grep -q "^$build" <<<"$loaded"; then
  fail "something was loaded from the build tree: $loaded"
fi

# The platform's data folder is share/zorbel two levels above lib/zorbel.
[[ -f "$prefix/lib/zorbel/../../share/zorbel/control.hlp" ]] || fail "control.hlp is not beside lib/zorbel"

# The manual page reads.
page="$(MANWIDTH=80 man -l "$prefix/share/man/man1/zorbel.1.gz" 2>&1)" || fail "man -l failed: $page"
grep -q "screen saver in the classic 16-bit Windows style" <<<"$page" || fail "man -l shows: $page"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/zorbel-settings.desktop"
fi
echo "install_test $mode: ok"
