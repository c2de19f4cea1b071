#!/usr/bin/env bash
# The menu entry and the type of the project files: both valid, and a *.rrc
# file leads through its type to the program.
# Usage: desktop_test.sh PACKAGING_DIR SCRATCH_DIR
set -euo pipefail

src=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/mime/packages" "$scratch/applications"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The menu entry: valid, without so much as a hint.
out=$(desktop-file-validate "$src/durovia.desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"

# The type: valid by the document type of shared-mime-info's own database.
sed -n '/^<!DOCTYPE mime-info \[/,/^\]>/p' /usr/share/mime/packages/freedesktop.org.xml \
  | sed '1d;$d' >"$scratch/mime-info.dtd"
[ -s "$scratch/mime-info.dtd" ] || fail "no document type in freedesktop.org.xml"
xmllint --noout --dtdvalid "$scratch/mime-info.dtd" "$src/durovia-mime.xml" \
  || fail "durovia-mime.xml is not valid"

# *.rrc is the project type, a kind of text ...
cp "$src/durovia-mime.xml" "$scratch/mime/packages/durovia.xml"
XDG_DATA_HOME=$scratch update-mime-database "$scratch/mime" >"$scratch/mime.log" 2>&1 \
  || { cat "$scratch/mime.log"; fail "update-mime-database failed"; }
[ ! -s "$scratch/mime.log" ] || { cat "$scratch/mime.log"; fail "update-mime-database complained"; }
grep -qx '50:application/x-durovia-project:\*\.rrc' "$scratch/mime/globs2" \
  || fail "*.rrc is not application/x-durovia-project: $(cat "$scratch/mime/globs2")"
grep -qx 'application/x-durovia-project text/plain' "$scratch/mime/subclasses" \
  || fail "the project type is no text/plain"

# ... and that type opens with the program.
cp "$src/durovia.desktop" "$scratch/applications/"
update-desktop-database "$scratch/applications"
grep -qx 'application/x-durovia-project=durovia.desktop;' "$scratch/applications/mimeinfo.cache" \
  || fail "the program does not open the project type: $(cat "$scratch/applications/mimeinfo.cache")"

echo "PASS"
