# Ctrl+B, Ctrl+I and Ctrl+U switch bold, italic and underline on and off while typing; Ctrl+S
# saves, and the RTF, read back, holds each word in its own style only.
source "$(dirname "$0")/driver.sh"

file=$E2E_HOME/Dokumenty/style.rtf
printf '%s\n' '{\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}' '\pard\plain\f0\fs22 Koniec\par}' >"$file"
e2e_start lirna "$file"
e2e_wait_window 'Orvella LIRNA.*style' 60 >/dev/null
e2e_key ctrl+Home ctrl+b
e2e_type 'Gruby'
e2e_key ctrl+b
e2e_type ' '
e2e_key ctrl+i
e2e_type 'Pochyły'
e2e_key ctrl+i
e2e_type ' '
e2e_key ctrl+u
e2e_type 'Podkreślony'
e2e_key ctrl+u
e2e_type ' '
e2e_shot typed
e2e_save ctrl+s "$file"
e2e_quit alt+x
dump=$(e2e_dump "$file")
# Each word in its own style only (the file's 11 points kept).
e2e_expect "$dump" 'div:{B size=11pt}Gruby{size=11pt} {I size=11pt}Pochyły{size=11pt} {U size=11pt}Podkreślony{size=11pt} Koniec' \
  "the words do not carry their styles"
