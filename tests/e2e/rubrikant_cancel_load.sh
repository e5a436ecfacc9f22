# Escape during a long load asks "Czy chcesz anulować ładowanie dokumentu?" (the question window
# of the load); Yes closes the workbook's window quietly: no "Błąd ładowania" message, no window
# of the half-read workbook, and the program goes on and ends cleanly.
source "$(dirname "$0")/driver.sh"

book=$E2E_HOME/Dokumenty/duzy.xls
"$OV_E2E_BOOK" "$book" 20000 12 || e2e_fail "no workbook to load"
e2e_start rubrikant "$book"
e2e_wait_window 'RUBRIKANT' 60 >/dev/null

# Esc held as the progress text asks, until the question comes.
question=
deadline=$((SECONDS + 90))
while [ -z "$question" ] && ((SECONDS < deadline)); do
  question=$(xdotool search --onlyvisible --name 'Trwa ładowanie dokumentu' 2>/dev/null || true)
  [ -n "$question" ] && break
  e2e_key Escape
  for _ in 1 2 3 4 5; do
    question=$(xdotool search --onlyvisible --name 'Trwa ładowanie dokumentu' 2>/dev/null || true)
    [ -n "$question" ] && break
    sleep 0.1
  done
done
[ -n "$question" ] || e2e_fail "Esc brought no question (windows: $(e2e_titles))"
e2e_shot question
E2E_WIN=$(echo "$question" | tail -n 1)
e2e_focus "$E2E_WIN"
# Yes by its own key, "Yes" or "Tak" as Qt's texts are (No is the default button).
e2e_key y
sleep 1
if [ -n "$(xdotool search --onlyvisible --name 'Trwa ładowanie dokumentu' 2>/dev/null || true)" ]; then e2e_key t; fi
e2e_wait_gone 'Trwa ładowanie dokumentu' 10
e2e_wait_window '^Orvella™ RUBRIKANT$' 30 >/dev/null
sleep 1
titles=$(e2e_titles)
if grep -qF 'Błąd' <<<"$titles"; then e2e_fail "a cancel was reported as an error: $titles"; fi
if grep -qF 'duzy' <<<"$titles"; then e2e_fail "the cancelled workbook's window stayed: $titles"; fi
e2e_shot cancelled
e2e_quit ctrl+q
