#!/usr/bin/env bash
# The Debian package as a user gets it: CPack makes it from the build, it is
# unpacked into a scratch root, and the programs run from there with nothing
# of the build tree or of the user's own folders within reach.
# Usage: deb_test.sh BUILD_DIR VERSION MAJOR.MINOR CPACK
# Everything it writes stays in BUILD_DIR/package-test/deb.
set -euo pipefail

build=$(realpath "$1")
version=$2
short=$3
cpack=$4
here=$(cd "$(dirname "$0")" && pwd)
examples=$(cd "$here/../../examples" && pwd)

scratch=$build/package-test/deb
rm -rf "$scratch"
mkdir -p "$scratch/out" "$scratch/root" "$scratch/home" "$scratch/work"
mkdir -m 700 "$scratch/runtime"
# /proc/self/exe names the real path, so the root is spelt as the programs see it.
scratch=$(realpath "$scratch")
root=$scratch/root

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# --- the package and its control fields
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 \
  || { cat "$scratch/cpack.log"; fail "cpack failed"; }
expected=durovia_${version}_$(dpkg --print-architecture).deb
made=$(cd "$scratch/out" && ls -- *.deb)
[ "$made" = "$expected" ] || fail "the package is \"$made\", not \"$expected\""
deb=$scratch/out/$expected

fields=$(dpkg-deb -f "$deb" Package Version Section)
[ "$fields" = $'Package: durovia\nVersion: '"$version"$'\nSection: science' ] \
  || fail "control fields: $fields"
depends=$(dpkg-deb -f "$deb" Depends)
# dpkg-shlibdeps found the libraries the programs link; the platform plugin
# is named by hand.
for lib in libc6 libstdc++6 libqt6widgets6 libzip4 libpugixml1v5 qt6-qpa-plugins; do
  [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] \
    || fail "Depends lacks $lib: $depends"
done

# --- what is installed where
dpkg -x "$deb" "$root"
for f in usr/bin/durovia usr/bin/durovia-cli \
  usr/share/durovia/MatTreeRigidConstruction.dbf usr/share/durovia/ShRigidConstruction.dotx \
  usr/share/applications/durovia.desktop usr/share/icons/hicolor/scalable/apps/durovia.svg \
  usr/share/mime/packages/durovia.xml usr/share/durovia/OrvexDurovia_doc.pdf \
  usr/share/durovia/help/contents.txt usr/share/durovia/help/HTML/index.html \
  usr/share/durovia/help/HTML/zpr.html; do
  [ -f "$root/$f" ] || fail "the package lacks /$f"
done
programs=$(cd "$root/usr/bin" && ls)
[ "$programs" = $'durovia\ndurovia-cli' ] || fail "usr/bin holds: $programs"
for p in durovia durovia-cli; do
  if readelf -d "$root/usr/bin/$p" | grep -E 'RPATH|RUNPATH'; then
    fail "$p keeps a library search path"
  fi
done

# --- the installed programs, with a home of their own
run() {
  env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8 HOME="$scratch/home" \
    XDG_DATA_HOME="$scratch/home/.local/share" XDG_CONFIG_HOME="$scratch/home/.config" \
    XDG_CACHE_HOME="$scratch/home/.cache" XDG_RUNTIME_DIR="$scratch/runtime" "$@"
}
cli=$root/usr/bin/durovia-cli
cd "$scratch/work"
cp "$examples/local-road-cat4.rrc" .

# The whole method over the sample, cheapest constructions first.
status=0
run "$cli" --decimal-separator , select local-road-cat4.rrc >select.out 2>select.err || status=$?
[ "$status" -eq 0 ] || fail "select exited with $status: $(cat select.err)"
cmp select.out "$here/local-road-cat4.select.txt" \
  || { diff "$here/local-road-cat4.select.txt" select.out || true; fail "select printed another list"; }

# The results sheet is filled from the installed template.
status=0
run "$cli" --decimal-separator , select local-road-cat4.rrc --table 1 sheet.docx \
  >table.out 2>table.err || status=$?
if [ "$status" -ne 0 ] || [ ! -s sheet.docx ]; then
  fail "--table exited with $status: $(cat table.err)"
fi

# The catalogue is the installed codifier.
status=0
run "$cli" materials >materials.out 2>materials.err || status=$?
[ "$status" -eq 0 ] || fail "materials exited with $status: $(cat materials.err)"
first=$(head -n 1 materials.out)
[ "$first" = "Кодификатор материалов ($root/usr/share/durovia/MatTreeRigidConstruction.dbf)" ] \
  || fail "materials read: $first"

# The window tells its version and ends; bounded, should it open a window instead.
status=0
run QT_QPA_PLATFORM=offscreen timeout 20 "$root/usr/bin/durovia" --version \
  >version.out 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "durovia --version exited with $status: $(cat version.out)"
grep -Eq "(^|[^0-9.])${short//./\\.}([^0-9]|$)" version.out \
  || fail "durovia --version does not print $short: $(cat version.out)"

echo "PASS: $expected"
