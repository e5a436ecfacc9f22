# Printing a long workbook fitted to 1 x 1 page to a PDF file as a person does: LibreOffice's
# 2,000 rows by 3 columns (tests/data/rubrikant/fitted.xls, its page style fitted to 1 page wide
# and 1 tall) opened in Rubrikant, Ctrl+P and the print dialog's file printer taken with Enter.
# The fit needs less than the smallest scale, so the rows go onto as many pages as that takes, as
# LibreOffice prints them (fitted-lo.txt): pdftotext reads every row ("w1" to "w2000") once, each
# on its page between the header and the footer, none past the paper's edge.
source "$(dirname "$0")/driver.sh"

pdf=$E2E_HOME/print.pdf
rm -f "$pdf"
cp "$E2E_DATA/rubrikant/fitted.xls" "$E2E_HOME/Dokumenty/dlugi.xls"
e2e_start rubrikant "$E2E_HOME/Dokumenty/dlugi.xls"
e2e_wait_window 'RUBRIKANT.*dlugi' 60 >/dev/null
e2e_wait_still
e2e_shot rubrikant-opened
e2e_key ctrl+p
e2e_wait_window '^(Print|Drukuj|Drukowanie)' 30 >/dev/null
e2e_key Return
e2e_wait_file "$pdf" 60
cp "$pdf" "$E2E_OUT/print.pdf"
lo_rows=$(sed -n 's/^rows //p' "$E2E_DATA/rubrikant/fitted-lo.txt")
lo_pages=$(sed -n 's/^pages //p' "$E2E_DATA/rubrikant/fitted-lo.txt")
pages=$(pdfinfo "$pdf" | sed -n 's/^Pages:[[:space:]]*//p')
e2e_log "printed $pages pages, LibreOffice $lo_pages"
# Each page's words with their boxes: the rows, the header (the sheet's name) and the footer.
report=$(pdftotext -bbox "$pdf" - | python3 -B -c '
import re, sys
rows, misplaced, pages = {}, [], 0
for page in re.findall(r"<page width=\"([\d.]+)\" height=\"([\d.]+)\">(.*?)</page>", sys.stdin.read(), re.S):
    pages += 1
    width, height = float(page[0]), float(page[1])
    words = re.findall(r"xMin=\"([\d.]+)\" yMin=\"([\d.]+)\" xMax=\"([\d.]+)\" yMax=\"([\d.]+)\">([^<]*)<", page[2])
    header = [float(w[3]) for w in words if w[4] == "Arkusz1"]
    footer = [float(w[1]) for w in words if w[4] == "Strona"]
    top = max(header) if header else 0.0
    bottom = min(footer) if footer else height
    for x1, y1, x2, y2, text in words:
        if not re.fullmatch(r"w\d+", text):
            continue
        rows[text] = rows.get(text, 0) + 1
        if float(y1) < top or float(y2) > bottom or float(x1) < 0 or float(x2) > width:
            misplaced.append("%s on page %d at %s..%s (rows between %.1f and %.1f)" % (text, pages, y1, y2, top, bottom))
print("rows", len(rows))
print("twice", " ".join(sorted(t for t, n in rows.items() if n > 1)[:5]))
print("missing", " ".join(sorted(("w%d" % r for r in range(1, 2001) if "w%d" % r not in rows), key=lambda t: int(t[1:]))[:5]))
print("misplaced", "; ".join(misplaced[:5]))
')
e2e_log "$report"
rows=$(sed -n 's/^rows //p' <<<"$report")
[ "$rows" = "$lo_rows" ] || e2e_fail "printed $rows rows on $pages pages, LibreOffice $lo_rows: $report"
grep -qx 'twice ' <<<"$report" || e2e_fail "rows printed twice: $report"
grep -qx 'missing ' <<<"$report" || e2e_fail "rows not printed: $report"
grep -qx 'misplaced ' <<<"$report" || e2e_fail "rows outside the page between header and footer: $report"
# More pages than the fit asked for, at the smallest scale, as LibreOffice prints it.
((pages > 1)) || e2e_fail "printed on $pages page"
e2e_wait_window 'RUBRIKANT.*dlugi' 30 >/dev/null
e2e_key ctrl+q
e2e_wait_exit 30
[ "$E2E_STATUS" = 0 ] || e2e_fail "rubrikant ended with status $E2E_STATUS"
