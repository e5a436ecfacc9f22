#!/usr/bin/env bash
# By hand, not in CTest or CI: the end-to-end scenario lirna_insert_text_file inserts a text in
# Windows-1250 with Wstaw > Wstaw plik... into a new document and saves it as RTF; LibreOffice
# headless reads that RTF as UTF-8 text, which must hold the typed words and each line of the
# inserted file with its Polish letters. The result goes to inserted-text-check.txt beside this
# script, which is committed.
# Needs: libreoffice-writer (headless), xvfb-run and xdotool, and a test build:
#   cmake --build build/test -t lirna ov_e2e_dump ov_e2e_shot
# Usage: check-inserted-text.sh [build directory, default <repository>/build/test]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(git -C "$here" rev-parse --show-toplevel)"
build="${1:-$root/build/test}"
command -v soffice >/dev/null || { echo "soffice (LibreOffice) is missing" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

ctest --test-dir "$build" -L e2e --resource-spec-file "$root/tests/e2e/displays.json" \
  -R '^e2e_lirna_insert_text_file$' --output-on-failure >"$work/ctest.log" 2>&1 ||
  { cat "$work/ctest.log" >&2; echo "the scenario fails" >&2; exit 1; }
saved="$build/tests/e2e/output/lirna_insert_text_file/wstawiony.rtf"
[ -s "$saved" ] || { echo "the scenario kept no $saved" >&2; exit 1; }
cp "$saved" "$work/wstawiony.rtf"
(cd "$work" && soffice -env:UserInstallation="file://$work/profile" --headless \
   --convert-to "txt:Text (encoded):UTF8" --outdir "$work/out" wstawiony.rtf >/dev/null 2>&1) || true
text="$work/out/wstawiony.txt"

result="$here/inserted-text-check.txt"
{
  echo "# LibreOffice's reading of a Windows-1250 text inserted with Wstaw plik and saved as RTF"
  if [ ! -f "$text" ]; then
    echo "wstawiony.rtf: LibreOffice cannot read it"
  else
    sed -i -e '1s/^\xEF\xBB\xBF//' -e 's/\r$//' "$text"
    while IFS= read -r line; do
      found=no
      grep -qxF -- "$line" "$text" && found=yes
      echo "line \"$line\": $found"
    done < <(printf '%s\n' 'Wstęp: ' && iconv -f CP1250 -t UTF-8 "$root/tests/data/text/polish-cp1250.txt" | tr -d '\r' && echo)
    echo "LibreOffice's text:"
    sed 's/^/    /' "$text"
  fi
} > "$result"
cat "$result"
