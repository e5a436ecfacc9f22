# Ctrl+H as a person fills it in: the word to find, Tab to "Zamień na", the replacement (with a
# space in it, which on an option would have ticked it), "Zamień wszystko" (Alt+W). Every "firma"
# of the saved letter, read back, is "nasza spółka" ("firmy" stays); none became nothing.
source "$(dirname "$0")/driver.sh"

file=$E2E_HOME/Dokumenty/firma.rtf
printf '%s\n' '{\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}' \
  '\pard\plain\f0\fs22 Pisze firma do firmy: firma dzi\u281?kuje.\par}' >"$file"
e2e_start lirna "$file"
main=$(e2e_wait_window 'Orvella LIRNA.*firma' 60)
e2e_key ctrl+Home ctrl+h
dialog=$(e2e_wait_window '^Zamień$' 30)
e2e_type 'firma'
e2e_key Tab
e2e_type 'nasza spółka'
e2e_shot dialog
before=$(e2e_windows)
e2e_key alt+w
# "Zamień wszystko" tells how many it replaced in a box of its own.
count=$(e2e_wait_new_window "$before")
e2e_shot count
e2e_key Return
e2e_wait_closed "$count"
E2E_WIN=$dialog
e2e_focus "$dialog"
e2e_key Escape
e2e_wait_gone '^Zamień$' 30
E2E_WIN=$main
e2e_focus "$main"
e2e_save ctrl+s "$file"
e2e_quit alt+x
dump=$(e2e_dump "$file")
e2e_expect "$dump" 'Pisze nasza spółka do firmy: nasza spółka dziękuje.' "the replacements are not in the saved text"
