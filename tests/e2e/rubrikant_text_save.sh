# A ";" list that LibreOffice saved with every text in quotes (tests/data/grid/lista.txt), opened
# by the real program under the Polish locale under its ".txt" name: read at tabs, each line one
# field as written. "Masło" typed in A5 and Ctrl+S: the file is written without a question, the
# list's lines as they were, byte for byte, the new line after them ending as they do (LF). Ctrl+S
# again writes the same bytes.
source "$(dirname "$0")/driver.sh"

txt=$E2E_HOME/Dokumenty/lista.txt
mkdir -p "$(dirname "$txt")"
cp "$E2E_DATA/grid/lista.txt" "$txt"
expected=$E2E_OUT/lista-oczekiwana.txt
{ cat "$E2E_DATA/grid/lista.txt"; printf 'Mas\xC5\x82o\n'; } >"$expected"

e2e_start rubrikant "$txt"
e2e_wait_window 'RUBRIKANT.*lista\.txt' 60 >/dev/null
e2e_wait_still
e2e_shot opened
e2e_key ctrl+Home Down Down Down Down
e2e_type 'Masło'
e2e_key Return
e2e_wait_still
e2e_shot typed
e2e_save ctrl+s "$txt"
e2e_wait_still
e2e_shot saved
cmp "$txt" "$expected" || e2e_fail "Ctrl+S rewrote the list: $(od -c "$txt" | head -8)"
e2e_save ctrl+s "$txt"
cmp "$txt" "$expected" || e2e_fail "the second Ctrl+S rewrote the list: $(od -c "$txt" | head -8)"
e2e_quit ctrl+q
