# A second start while the first Rubrikant is busy opening a workbook through the office suite:
# the second hands its file over and ends at once with status 0, showing no window of its own;
# the first opens the file once its load has ended (and the workbook's merged cells are named).
source "$(dirname "$0")/driver.sh"

# The office suite, slow as it is with a large workbook (no real suite runs in the tests): it
# says when it starts and when it is done, takes 25 s and hands back the workbook LibreOffice
# made of book.ods.
mkdir -p "$E2E_TMP/bin"
cat >"$E2E_TMP/bin/soffice" <<SH
#!/bin/sh
outdir=; source=
while [ \$# -gt 0 ]; do
  case "\$1" in
    --outdir) outdir=\$2; shift ;;
    --*|-env*) ;;
    *) source=\$1 ;;
  esac
  shift
done
echo started > "$E2E_TMP/converting"
sleep 25
echo done > "$E2E_TMP/converted"
name=\$(basename -- "\$source"); cp "$E2E_DATA/rubrikant/book-ods-biff8.xls" "\$outdir/\${name%.*}.xls"
SH
chmod +x "$E2E_TMP/bin/soffice"
export PATH="$E2E_TMP/bin:$PATH"

docs=$E2E_HOME/Dokumenty
cp "$E2E_DATA/rubrikant/book.ods" "$docs/duzy.ods"
printf 'druga\t2\n' >"$docs/drugi.txt"

e2e_start rubrikant "$docs/duzy.ods"
first=$E2E_PID
e2e_wait_window 'RUBRIKANT' 60 >/dev/null
e2e_wait_file "$E2E_TMP/converting" 60
e2e_shot loading

e2e_start rubrikant "$docs/drugi.txt"
e2e_wait_exit 20
[ "$E2E_STATUS" = 0 ] || e2e_fail "the second start ended with status $E2E_STATUS"
# It did not wait for the first to be idle: the conversion still runs.
[ ! -e "$E2E_TMP/converted" ] || e2e_fail "the second start ended only after the first's load"
# Still loading: the handed-over file waits for the load.
[ -z "$(xdotool search --onlyvisible --name 'drugi' 2>/dev/null || true)" ] ||
  e2e_fail "the handed-over file opened inside the load: $(e2e_titles)"

E2E_PID=$first
# The loaded workbook's merged cells are named once its load ends; the handed-over file follows.
told=$(e2e_wait_window 'Obiekty, których Rubrikant nie zachowa' 120)
e2e_answer "$told" Return
e2e_wait_window 'RUBRIKANT.*drugi' 120 >/dev/null
e2e_shot handed_over
windows=$(xdotool search --onlyvisible --name 'RUBRIKANT' | wc -l)
[ "$windows" = 1 ] || e2e_fail "$windows main windows are shown: $(e2e_titles)"
# The large workbook is open beside it.
e2e_key ctrl+Tab
e2e_wait_window 'RUBRIKANT.*duzy' 20 >/dev/null
e2e_quit ctrl+q
