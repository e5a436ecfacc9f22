#!/usr/bin/env bash
# Remakes numbering.rtf and LibreOffice's reading of it (not run by the tests or CI).
# numbering.rtf is what the RTF writer writes for the listed paragraphs of the writer tests
# (kept by the test program with OV_RTF_CHECK_DIR); LibreOffice headless reads it as UTF-8 text,
# numbering.lo.txt, and as a flat OpenDocument text, whose bullet characters go to
# numbering.lo-bullets.txt (its plain text shows every bullet as the same dot).
# Needs: libreoffice-writer (headless) and a test build (cmake --build build/test -t test_formats).
# Usage: make_lists.sh [build directory, default <repository>/build/test]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(git -C "$here" rev-parse --show-toplevel)"
build="${1:-$root/build/test}"
tests="$build/tests/engine/formats/test_formats"
[ -x "$tests" ] || { echo "no $tests: build the target test_formats first" >&2; exit 1; }
command -v soffice >/dev/null || { echo "soffice (LibreOffice) is missing" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
OV_RTF_CHECK_DIR="$work" "$tests" --gtest_filter='RTFWriterTest.EveryNumberingHasAListTableEntryOtherProgramsRead' \
  >/dev/null
cp "$work/EveryNumberingHasAListTableEntryOtherProgramsRead.rtf" "$here/numbering.rtf"
cp "$here/numbering.rtf" "$work/numbering.rtf"
(cd "$work" && soffice -env:UserInstallation="file://$work/profile" --headless \
   --convert-to "txt:Text (encoded):UTF8" --outdir "$work" numbering.rtf >/dev/null 2>&1 &&
 soffice -env:UserInstallation="file://$work/profile" --headless --convert-to fodt --outdir "$work" \
   numbering.rtf >/dev/null 2>&1)
# Without the byte order mark LibreOffice puts in front.
sed '1s/^\xEF\xBB\xBF//' "$work/numbering.txt" > "$here/numbering.lo.txt"
grep -o 'text:bullet-char="[^"]*"' "$work/numbering.fodt" | sed 's/^text:bullet-char="//; s/"$//' \
  > "$here/numbering.lo-bullets.txt"
