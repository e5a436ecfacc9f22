#!/usr/bin/env bash
# Remakes new_document.rtf and LibreOffice's reading of it (not run by the tests or CI).
# new_document.rtf is what the RTF writer writes for a new document, whose text has no font or
# size of its own and shows in Arial 11 (kept by the test program with OV_RTF_CHECK_DIR);
# LibreOffice headless reads it as a flat OpenDocument text, reduced by ../reduce_fodt.py to the
# effective font and size of each run: new_document.lo.attr.
# Needs: libreoffice-writer (headless) and a test build (cmake --build build/test -t test_formats).
# Usage: make_default_font.sh [build directory, default <repository>/build/test]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(git -C "$here" rev-parse --show-toplevel)"
build="${1:-$root/build/test}"
tests="$build/tests/engine/formats/test_formats"
[ -x "$tests" ] || { echo "no $tests: build the target test_formats first" >&2; exit 1; }
command -v soffice >/dev/null || { echo "soffice (LibreOffice) is missing" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
OV_RTF_CHECK_DIR="$work" "$tests" --gtest_filter='RTFWriterTest.TextWithoutAFontOrSizeOfItsOwnNamesTheOnesShown' \
  >/dev/null
cp "$work/TextWithoutAFontOrSizeOfItsOwnNamesTheOnesShown-new_document.rtf" "$here/new_document.rtf"
cp "$here/new_document.rtf" "$work/new_document.rtf"
(cd "$work" && soffice -env:UserInstallation="file://$work/profile" --headless --convert-to fodt --outdir "$work" \
   new_document.rtf >/dev/null 2>&1)
python3 "$here/../reduce_fodt.py" "$work/new_document.fodt" > "$here/new_document.lo.attr"
