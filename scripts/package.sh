#!/usr/bin/env bash
# Builds the Debian package build/package/korvell_<version>_amd64.deb in an optimised build of
# only the parts it holds, then checks it: the control data and the contents (dpkg-deb), lintian
# (an error fails), the desktop entry (desktop-file-validate), the AppStream data (appstreamcli),
# the archive file type (update-mime-database), and, unpacked into a throwaway root, that the
# files are where they belong (the sound files beside the program, where it looks for them:
# <program folder>/../share/korvell/sounds) and the program starts from there.
#   scripts/package.sh            installs the Debian packages it needs first
#   KORVELL_SKIP_DEPS=1 scripts/package.sh   leaves that out (scripts/test.sh has done it)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

[ "${KORVELL_SKIP_DEPS:-}" = 1 ] || scripts/install-deps.sh

build=build/package
# Debian's hardening flags (stack protector, fortified functions, read-only relocations bound at
# start) on top of the Release flags. CMAKE_SKIP_INSTALL_ALL_DEPENDENCY: CPack installs what was
# built and builds nothing more.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS | sed 's/ -g / /; s/^-g //')"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVELL_TESTS=OFF -DKORVELL_BENCH=OFF \
      -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON -DCMAKE_CXX_FLAGS="$cxxflags" \
      -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j"${KORVELL_JOBS:-$(nproc)}" --target korvell_package_parts
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$root/$build/korvell_${version}_amd64.deb
rm -f "$deb"
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }
[ -f "$deb" ] || { echo "CPack wrote no $deb" >&2; exit 1; }

fail() { echo "package check failed: $*" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
tmpdeps=$tmp/apt-simulate.log

echo "== dpkg-deb --info"
dpkg-deb --info "$deb"
depends=$(dpkg-deb --field "$deb" Depends)
# The libraries the programs link (found by dpkg-shlibdeps) and what only runs inside them.
for p in libqt6widgets6 libqt6sql6 libopenal1 firebird3.0-server-core libqt6sql6-ibase qt6-qpa-plugins; do
  grep -qE "(^|[ ,])$p( |,|$)" <<<"$depends" || fail "Depends lacks $p: $depends"
done

# Every dependency can be installed from the archive (what apt would add on this machine).
apt-get install --simulate -qq "$deb" >"$tmpdeps" 2>&1 || { cat "$tmpdeps" >&2; fail "the dependencies cannot be installed"; }

echo "== dpkg-deb --contents"
contents=$(dpkg-deb --contents "$deb")
echo "$contents"
# Every file belongs to root.
if awk '{ print $2 }' <<<"$contents" | grep -qv '^root/root$'; then fail "files not owned by root"; fi

echo "== lintian"
# Tags of the error class fail the check; warnings are shown.
lintian --fail-on error --tag-display-limit 0 --allow-root "$deb"

dpkg-deb -x "$deb" "$tmp/root"
r=$tmp/root

echo "== files in place"
expected=(
  usr/bin/korvell usr/bin/korvell-sim usr/bin/korvell-sim-zelnet
  usr/lib/udev/rules.d/70-korvell.rules
  usr/share/applications/korvell.desktop
  usr/share/metainfo/de.quorbit.Korvell.metainfo.xml
  usr/share/mime/packages/korvell.xml
  usr/share/icons/hicolor/scalable/apps/korvell.svg
  usr/share/man/man1/korvell.1.gz usr/share/man/man1/korvell-sim.1.gz usr/share/man/man1/korvell-sim-zelnet.1.gz
  usr/share/doc/korvell/copyright usr/share/doc/korvell/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/korvell.png")
done
for f in "${expected[@]}"; do
  [ -f "$r/$f" ] || fail "$f is missing"
done
for f in usr/bin/korvell usr/bin/korvell-sim usr/bin/korvell-sim-zelnet; do
  [ -x "$r/$f" ] || fail "$f is not executable"
done
# Each PNG has the size its folder names.
for size in 16 22 24 32 48 64 128 256; do
  file "$r/usr/share/icons/hicolor/${size}x${size}/apps/korvell.png" | grep -q "PNG image data, $size x $size," ||
    fail "the ${size}x${size} icon has another size"
done
# Every sound file the build makes, in the folder the installed program looks in.
sounds=$(find "$root/$build/sounds" -maxdepth 1 -name '*.bpl' | wc -l)
installed=$(find "$r/usr/share/korvell/sounds" -maxdepth 1 -name '*.bpl' | wc -l)
[ "$sounds" -gt 0 ] && [ "$sounds" = "$installed" ] || fail "$installed of $sounds sound files installed"
cmp -s "$root/packaging/udev/70-korvell.rules" "$r/usr/lib/udev/rules.d/70-korvell.rules" || fail "udev rule differs"

echo "== desktop entry and AppStream data"
desktop-file-validate "$r/usr/share/applications/korvell.desktop"
grep -q '^MimeType=.*application/x-korvell-archive;' "$r/usr/share/applications/korvell.desktop" ||
  fail "the desktop entry does not open archives"
appstreamcli validate --no-net "$r/usr/share/metainfo/de.quorbit.Korvell.metainfo.xml"
grep -q "<release version=\"$version\"" "$r/usr/share/metainfo/de.quorbit.Korvell.metainfo.xml" ||
  fail "the AppStream data names another version"

echo "== archive file type"
mkdir -p "$tmp/mime/packages"
cp "$r/usr/share/mime/packages/korvell.xml" "$tmp/mime/packages/"
update-mime-database "$tmp/mime"
for glob in '*.kvArc' '*.kvarc'; do
  grep -qF "application/x-korvell-archive:$glob" "$tmp/mime/globs2" || fail "no glob $glob"
done

echo "== start from the unpacked root"
# The installed program on a fresh data folder, without a screen or a sound device: its window
# comes up and SIGTERM closes it in order.
mkdir -p "$tmp/data" "$tmp/config" "$tmp/state" "$tmp/lock" "$tmp/run"
chmod 700 "$tmp/run"
(
  export KORVELL_DATA_DIR=$tmp/data XDG_CONFIG_HOME=$tmp/config XDG_STATE_HOME=$tmp/state
  export XDG_RUNTIME_DIR=$tmp/run FIREBIRD_LOCK=$tmp/lock KORVELL_READY_FILE=$tmp/ready
  export QT_QPA_PLATFORM=offscreen ALSOFT_DRIVERS=null
  unset KORVELL_SOUND_DIR
  "$r/usr/bin/korvell" >"$tmp/korvell.log" 2>&1 &
  pid=$!
  for _ in $(seq 1 1200); do
    [ -s "$tmp/ready" ] && break
    kill -0 "$pid" 2>/dev/null || { cat "$tmp/korvell.log" >&2; echo "korvell ended before its window was up" >&2; exit 1; }
    sleep 0.05
  done
  [ -s "$tmp/ready" ] || { kill -KILL "$pid"; cat "$tmp/korvell.log" >&2; echo "no window within 60 s" >&2; exit 1; }
  kill -TERM "$pid"
  for _ in $(seq 1 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; echo "korvell did not end on SIGTERM" >&2; exit 1; fi
  wait "$pid" || { cat "$tmp/korvell.log" >&2; echo "korvell ended with an error" >&2; exit 1; }
) || fail "the unpacked program did not start and end in order"

echo "package ok: $deb"
