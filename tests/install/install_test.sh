#!/usr/bin/env bash
# Installs the build into a fresh prefix and starts the installed game headless, as a user would
# after `make install PREFIX=...`.
set -euo pipefail
build=$1
# A space and a dollar in the prefix: the launcher must quote its path as a desktop entry wants.
prefix=$(mktemp -d "${TMPDIR:-/tmp}/pawvella prefix \$1-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/pawvella share/applications/org.pawvella.Pawvella.desktop \
            share/metainfo/org.pawvella.Pawvella.metainfo.xml share/pawvella/Resources/play.png; do
  [ -f "$prefix/$file" ] || fail "$file was not installed"
done
for size in 16 24 32 48 64 128 256 512; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/pawvella.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  # The PNG header's width, bytes 16-19.
  width=$(od -An -tu1 -j16 -N4 "$icon" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  [ "$width" = "$size" ] || fail "the ${size}x${size} icon is $width wide"
done
desktop-file-validate "$prefix/share/applications/org.pawvella.Pawvella.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.pawvella.Pawvella.metainfo.xml" >/dev/null

# Moved away from the build, the installed game must not lean on the build's resource folder.
out=$(cd / && env -u PAWVELLA_DATA_DIR "$prefix/bin/pawvella" --headless --frames 90 \
        --screenshot "$prefix/shot.png" 2>&1) || fail "the installed game failed: $out"
grep -q "resources $prefix/share/pawvella/Resources" <<<"$out" || fail "it did not use its own resources: $out"
grep -q "no resource folder" <<<"$out" && fail "it found no resources: $out"
[ -s "$prefix/shot.png" ] || fail "nothing was drawn"

# Started the way the desktop's menu starts it, from the launcher's Exec line, with the prefix's
# bin nowhere on PATH. The line's value is unescaped as a desktop-file string (\\ is \), then
# read as the quoted arguments a desktop entry has, which follow the shell's double-quote rules.
exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/applications/org.pawvella.Pawvella.desktop")
[ -n "$exec_line" ] || fail "the launcher has no Exec line"
unescaped=${exec_line//\\\\/\\}
eval "launch=($unescaped)"
[ "${launch[0]}" = "$prefix/bin/pawvella" ] || fail "the launcher starts ${launch[0]}, not $prefix/bin/pawvella"
out=$(cd / && env -u PAWVELLA_DATA_DIR PATH=/usr/bin:/bin "${launch[@]}" --headless --frames 5 2>&1) ||
  fail "the launcher's command failed: $out"

echo "installed into $prefix and ran"
