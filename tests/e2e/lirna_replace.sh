# Ctrl+H opens the replace dialog: every "kot" of a document becomes "pies" with "Zamień
# wszystko"; Ctrl+S saves, and the saved text, read back, holds the replacements.
source "$(dirname "$0")/driver.sh"

file=$E2E_HOME/Dokumenty/koty.rtf
printf '%s\n' '{\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}' '\pard\plain\f0\fs22 Ala ma kota, a kot ma mleko.\par}' >"$file"
e2e_start lirna "$file"
main=$(e2e_wait_window 'Orvella LIRNA.*koty' 60)
e2e_key ctrl+Home ctrl+h
e2e_wait_window '^Zamień$' 30 >/dev/null
e2e_type 'kot'
e2e_key alt+m
e2e_type 'pies'
e2e_shot dialog
before=$(e2e_windows)
e2e_key alt+w
# "Zamień wszystko" tells how many it replaced in a box of its own.
count=$(e2e_wait_new_window "$before")
e2e_shot replaced
e2e_key Return
e2e_wait_closed "$count"
e2e_focus "$(xdotool search --onlyvisible --name '^Zamień$' | tail -n 1)"
e2e_key Escape
e2e_wait_gone '^Zamień$' 30
E2E_WIN=$main
e2e_focus "$main"
e2e_save ctrl+s "$file"
e2e_quit alt+x
dump=$(e2e_dump "$file")
e2e_expect "$dump" 'Ala ma piesa, a pies ma mleko.' "the replacements are not in the saved text"
