# Lirna opens a letter; at the start of its second paragraph three Polish words are typed and
# Ctrl+Z pressed once: typing is undone by words, so only the last word goes. Ctrl+S saves and
# Alt+X quits: the saved RTF, read back, holds the first two words before the old text.
source "$(dirname "$0")/driver.sh"

letter=$E2E_HOME/Dokumenty/list.rtf
cp "$E2E_DATA/lirna/letter.rtf" "$letter"
e2e_start lirna "$letter"
e2e_wait_window 'Orvella LIRNA.*list' 60 >/dev/null
e2e_key ctrl+Home Down Home
e2e_type 'Źdźbło żółwia trawy '
e2e_shot typed
e2e_key ctrl+z
e2e_shot undone
before=$(stat -c %Y.%N.%s "$letter")
e2e_key ctrl+s
deadline=$((SECONDS + 30))
while [ "$(stat -c %Y.%N.%s "$letter")" = "$before" ]; do
  ((SECONDS < deadline)) || e2e_fail "Ctrl+S did not write $letter"
  sleep 0.2
done
e2e_wait_file "$letter"
e2e_key alt+x
e2e_wait_exit 30
[ "$E2E_STATUS" = 0 ] || e2e_fail "Lirna ended with status $E2E_STATUS"

dump=$(e2e_dump "$letter")
echo "$dump" >"$E2E_OUT/saved.dump"
e2e_expect "$dump" 'Źdźbło żółwia Szanowni Państwo' "one Ctrl+Z did not take away just the last typed word"
