#!/usr/bin/env bash
# Converts every document here to RTF through the real office suite, the way the programs do
# (ConvertViaOffice: soffice headless with the private profile), and compares our RTF reader's
# text of each result with the suite's own plain text of the document (tekst.*.txt, written by
# make_fixtures.sh). Not run by the tests or CI; needs LibreOffice and a build of convert_check:
#   cmake --build build/test --target convert_check
#   tests/data/suite/convert/check_conversion.sh [build/test]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../../../build/test}
tool=$build/tests/suite/convert_check
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Lines trimmed, empty ones and a byte-order mark dropped: paragraph texts are what is compared.
normal() { sed -e '1s/^\xEF\xBB\xBF//' -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' | sed '/^$/d'; }

status=0
for document in "$here"/tekst.odt "$here"/tekst.doc "$here"/tekst.docx; do
  name=$(basename "$document")
  if ! "$tool" "$document" "$work/$name.rtf" >"$work/$name.ours.txt"; then
    echo "$name: FAILED to convert or read"
    status=1
    continue
  fi
  if diff <(normal <"$here/$name.txt") <(normal <"$work/$name.ours.txt") >"$work/$name.diff"; then
    echo "$name: same text ($(normal <"$here/$name.txt" | wc -l) paragraphs)"
  else
    echo "$name: DIFFERENT text"
    cat "$work/$name.diff"
    status=1
  fi
done
exit $status
