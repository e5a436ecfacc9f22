# Lirna opens a UTF-8 text file with Unix line ends, as Linux programs write it; a word is typed
# at its start and Ctrl+S saves: the file holds the same bytes after the typed word (UTF-8, line
# feeds), compared with cmp, and Lirna ends with status 0.
source "$(dirname "$0")/driver.sh"

text=$E2E_HOME/Dokumenty/notatka.txt
printf 'Łódź i Źródło\nŃ\n' >"$text"
e2e_start lirna "$text"
e2e_wait_window 'Orvella LIRNA.*notatka' 60 >/dev/null
e2e_wait_still
e2e_shot opened
e2e_key ctrl+Home
e2e_type 'Żółw '
e2e_wait_still
e2e_shot typed
e2e_save ctrl+s "$text"
e2e_quit alt+x

expected=$E2E_OUT/expected.txt
printf 'Żółw Łódź i Źródło\nŃ\n' >"$expected"
cmp "$text" "$expected" >&2 || e2e_fail "the saved text is not the file with the typed word before it ($(od -An -tx1 "$text" | head -c 120))"
