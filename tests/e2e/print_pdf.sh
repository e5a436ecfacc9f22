# Printing to a PDF file as a person does on a machine without printers: Ctrl+P in Lirna on a
# letter and in Rubrikant on a workbook, the print dialog's file printer taken with Enter. Each
# PDF holds the pages' words as pdftotext reads them. In a new workbook, a date, a long number and
# an amount typed into columns of the default width print as the screen shows them, not as #.
source "$(dirname "$0")/driver.sh"

# print_to_pdf PROGRAM FILE MAIN-WINDOW WORDS...: opens the file, prints it and checks the PDF.
print_to_pdf() {
  local program=$1 file=$2 window=$3 pdf=$E2E_HOME/print.pdf text word
  shift 3
  rm -f "$pdf"
  e2e_start "$program" "$file"
  e2e_wait_window "$window" 60 >/dev/null
  e2e_key ctrl+p
  # The file printer is the only one, chosen already, writing to print.pdf in the home folder.
  e2e_wait_window '^(Print|Drukuj|Drukowanie)' 30 >/dev/null
  e2e_shot "$program-dialog"
  e2e_key Return
  e2e_wait_file "$pdf" 60
  text=$(pdftotext -layout "$pdf" - 2>/dev/null || true)
  for word in "$@"; do
    e2e_expect "$text" "$word" "$program printed no \"$word\""
  done
  e2e_wait_window "$window" 30 >/dev/null
  if [ "$program" = lirna ]; then e2e_key alt+x; else e2e_key ctrl+q; fi
  e2e_wait_exit 30
  [ "$E2E_STATUS" = 0 ] || e2e_fail "$program ended with status $E2E_STATUS"
}

cp "$E2E_DATA/lirna/letter.rtf" "$E2E_HOME/Dokumenty/list.rtf"
print_to_pdf lirna "$E2E_HOME/Dokumenty/list.rtf" 'Orvella LIRNA.*list' 'Szanowni Państwo' 'Drugi punkt'
cp "$E2E_DATA/rubrikant/small-biff5-biff8.xls" "$E2E_HOME/Dokumenty/zestawienie.xls"
print_to_pdf rubrikant "$E2E_HOME/Dokumenty/zestawienie.xls" 'RUBRIKANT.*zestawienie' 'Stary format' '5,50'

# A new workbook: the entries typed across the first row, printed, and the workbook left unsaved.
pdf=$E2E_HOME/print.pdf
rm -f "$pdf"
e2e_start rubrikant
e2e_wait_window 'RUBRIKANT' 60 >/dev/null
e2e_key ctrl+n
e2e_wait_window 'RUBRIKANT - \[Bez nazwy 1\]' 30 >/dev/null
e2e_type '31.12.2024'
e2e_key Tab
e2e_type '3,14159265358979'
e2e_key Tab
e2e_type '1234,56 zł'
e2e_key Return
e2e_wait_still
e2e_shot rubrikant-typed
e2e_key ctrl+p
e2e_wait_window '^(Print|Drukuj|Drukowanie)' 30 >/dev/null
e2e_key Return
e2e_wait_file "$pdf" 60
text=$(pdftotext -layout "$pdf" - 2>/dev/null || true)
e2e_log "printed: $text"
for word in '31.12.2024' '3,14159' '234,56 zł'; do
  e2e_expect "$text" "$word" "rubrikant printed no \"$word\""
done
if grep -qF '#' <<<"$text"; then e2e_fail "rubrikant printed # for a number: $text"; fi
e2e_wait_window 'RUBRIKANT - \[Bez nazwy 1' 30 >/dev/null
e2e_key ctrl+q
question=$(e2e_next_box '^Orvella RUBRIKANT$' "")
e2e_answer "$question" alt+n
e2e_wait_exit 30
[ "$E2E_STATUS" = 0 ] || e2e_fail "rubrikant ended with status $E2E_STATUS"
