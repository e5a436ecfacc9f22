# Damaged workbooks opened by the real program: an .xls cut to half, a picture under an .xls name
# and an empty .xls each end in a Polish message captioned as a damaged file, and no window is
# left under the file's name (nothing looks like an empty workbook); the program goes on and
# ends cleanly.
source "$(dirname "$0")/driver.sh"

# The office suite as it answers for a file it cannot read with its Excel filter (no real suite
# runs in the tests); it notes each call.
mkdir -p "$E2E_TMP/bin"
cat >"$E2E_TMP/bin/soffice" <<SH
#!/bin/sh
echo "\$*" >> "$E2E_TMP/soffice-calls"
echo 'Error: source file could not be loaded' >&2
exit 1
SH
chmod +x "$E2E_TMP/bin/soffice"
export PATH="$E2E_TMP/bin:$PATH"

docs=$E2E_HOME/Dokumenty
source_xls=$E2E_DATA/xls/number_format.xls
head -c $(($(stat -c %s "$source_xls") / 2)) "$source_xls" >"$docs/obciety.xls"
cp "$E2E_DATA/grid/picture.png" "$docs/obrazek.xls"
: >"$docs/pusty.xls"

for name in obciety obrazek pusty; do
  e2e_start rubrikant "$docs/$name.xls"
  e2e_wait_window 'Błąd ładowania - uszkodzony plik' 90 >/dev/null
  e2e_shot "$name-message"
  e2e_key Return
  e2e_wait_gone 'Błąd ładowania' 30
  e2e_wait_window '^Orvella™ RUBRIKANT$' 30 >/dev/null
  # The main window is alone: no workbook window came or stayed under the damaged file's name.
  titles=$(e2e_titles)
  if grep -qF "$name" <<<"$titles"; then e2e_fail "a window of $name.xls is still shown: $titles"; fi
  e2e_shot "$name-after"
  e2e_key ctrl+q
  e2e_wait_exit 30
  [ "$E2E_STATUS" = 0 ] || e2e_fail "Rubrikant ended with status $E2E_STATUS after $name.xls"
done
# The damaged .xls files went to the suite as .xls (never read as text); the empty one not at all.
calls=$(cat "$E2E_TMP/soffice-calls" 2>/dev/null || true)
[ "$(grep -c -- '--infilter=MS Excel 97' <<<"$calls")" = 2 ] || e2e_fail "the suite was called otherwise: $calls"
e2e_expect "$calls" "obciety.xls" "the cut workbook did not reach the suite"
if grep -qF "pusty.xls" <<<"$calls"; then e2e_fail "the empty file went to the suite"; fi
