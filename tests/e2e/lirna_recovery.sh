# Lirna killed after its autosave (set to one minute) brings the changed document back at the
# next start, its title saying it is a recovered copy: saved then under a name the user gives,
# the file holds the words typed before the kill and the title loses the mark.
source "$(dirname "$0")/driver.sh"

settings="$XDG_CONFIG_HOME/Talvo Software/Orvella"
mkdir -p "$settings"
printf '[main]\nAutoSaveTime=1\n' >"$settings/lirna.ini"
letter=$E2E_HOME/Dokumenty/list.rtf
cp "$E2E_DATA/lirna/letter.rtf" "$letter"
e2e_start lirna "$letter"
e2e_wait_window 'Orvella LIRNA.*list' 60 >/dev/null
e2e_key ctrl+Home Down Home
e2e_type 'Przed awarią '
deadline=$((SECONDS + 100))
until compgen -G "$settings/*.bak" >/dev/null; do
  ((SECONDS < deadline)) || e2e_fail "no backup copy in $settings within 100 s"
  sleep 1
done
e2e_wait_file "$(compgen -G "$settings/*.bak" | head -n 1)"
kill -KILL "$E2E_PID"
wait "$E2E_PID" || true

e2e_start lirna
e2e_wait_window 'Orvella LIRNA.*list\.rtf \(kopia odzyskana\)' 60 >/dev/null
e2e_shot recovered
# A recovered copy is saved where the user says: the save dialog asks for its name.
e2e_key ctrl+s
e2e_wait_window '^(Zapisz|Save)' 30 >/dev/null
saved=$E2E_HOME/Dokumenty/odzyskany.rtf
e2e_key ctrl+a
e2e_type "$saved"
e2e_key Return
e2e_wait_file "$saved"
e2e_expect "$(e2e_dump "$saved")" 'Przed awarią Szanowni Państwo' "the recovered text was not saved"
e2e_wait_window 'Orvella LIRNA.*odzyskany\.rtf' 30 >/dev/null
title=$(xdotool getwindowname "$E2E_WIN")
case $title in
  *"kopia odzyskana"*) e2e_fail "the saved document is still marked a recovered copy: $title" ;;
esac
# The title names the program once.
[ "$(grep -o 'Orvella LIRNA' <<<"$title" | wc -l)" = 1 ] || e2e_fail "the title names the program more than once: $title"
e2e_key alt+x
e2e_wait_exit 30
[ "$E2E_STATUS" = 0 ] || e2e_fail "Lirna ended with status $E2E_STATUS"
