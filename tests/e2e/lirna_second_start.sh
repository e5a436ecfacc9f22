# A second start of Lirna hands its file to the one running for the same user and ends at once
# with status 0; the first opens the file in a window of its own.
source "$(dirname "$0")/driver.sh"

cp "$E2E_DATA/lirna/letter.rtf" "$E2E_HOME/Dokumenty/pierwszy.rtf"
cp "$E2E_DATA/lirna/misspelled.rtf" "$E2E_HOME/Dokumenty/drugi.rtf"
e2e_start lirna "$E2E_HOME/Dokumenty/pierwszy.rtf"
first=$E2E_PID
e2e_wait_window 'Orvella LIRNA.*pierwszy' 60 >/dev/null
e2e_start lirna "$E2E_HOME/Dokumenty/drugi.rtf"
e2e_wait_exit 20
[ "$E2E_STATUS" = 0 ] || e2e_fail "the second start ended with status $E2E_STATUS"
E2E_PID=$first
e2e_wait_window 'Orvella LIRNA.*drugi' 30 >/dev/null
e2e_shot handed_over
# One main window only: the second start showed none of its own.
windows=$(xdotool search --onlyvisible --name '^Orvella LIRNA' | wc -l)
[ "$windows" = 1 ] || e2e_fail "$windows main windows are shown: $(e2e_titles)"
e2e_quit alt+x
