#!/usr/bin/env bash
# Remakes LibreOffice's reading of the small probe files in probes/ (not run by the tests or CI).
# The probes are short RTF files in the shapes other writers leave that no program on this
# system writes (bare Windows-1252 bytes, Far-East code pages with single-byte fonts, Mac code
# pages, field instructions without a blank, ...), each written by hand and described in the
# test that reads it. LibreOffice's UTF-8 text of each is the expected value:
#   expected/<name>.txt  LibreOffice's UTF-8 text export of probes/<name>.rtf
# Needs: libreoffice-writer (headless). Run from anywhere; writes next to itself.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p expected
names=()
for f in probes/*.rtf; do
  name="$(basename "$f" .rtf)"
  cp "$f" "$work/$name.rtf"
  names+=("$name")
done
(cd "$work" && soffice -env:UserInstallation="file://$work/profile" --headless \
   --convert-to "txt:Text (encoded):UTF8" --outdir "$work/txt" "${names[@]/%/.rtf}" >/dev/null 2>&1) || true
for name in "${names[@]}"; do
  if [ ! -f "$work/txt/$name.txt" ]; then
    echo "LibreOffice cannot read probes/$name.rtf: no expected reading" >&2
    rm -f "expected/$name.txt"
    continue
  fi
  # No byte-order mark; line ends as LF.
  sed -e '1s/^\xEF\xBB\xBF//' -e 's/\r$//' "$work/txt/$name.txt" > "expected/$name.txt"
done
