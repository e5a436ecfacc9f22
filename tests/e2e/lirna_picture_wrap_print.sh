# Text beside a picture set to "Tekst przylegający", printed: a new document, "Obok ", Wstaw →
# Obraz → Osadzony… (a yellow picture of 200 x 120 pixels), the picture's context menu →
# Otaczanie obrazka → Tekst przylegający, End and a long sentence. Printed to a PDF file with
# Ctrl+P, every word of the paragraph stands on the page whole and none lies under the picture;
# so it is again after the document is saved as RTF and opened anew, and in LibreOffice's own
# RTF of such a paragraph and of such a picture in a table cell
# (tests/data/layout/reader/picture_wrap.rtf, whose words are those of LibreOffice's printing).
source "$(dirname "$0")/driver.sh"

picture=$E2E_HOME/Dokumenty/obraz.bmp
saved=$E2E_HOME/Dokumenty/obok.rtf
pdf=$E2E_HOME/print.pdf
sentence='stoi obrazek, a za nim biegnie długie zdanie, które opływa obrazek z boku aż do końca akapitu, potem wraca pod obrazek na całą szerokość strony, żeby każde słowo było widać w całości. Drugie zdanie ciągnie akapit dalej, jeszcze obok obrazka, a trzecie już pod nim, na całą szerokość strony, aż do samego końca tego długiego akapitu. Czwarte zdanie idzie dalej, a piąte stoi już całe pod obrazkiem, od lewego marginesu strony aż po prawy. Szóste kończy akapit na całej szerokości strony.'

# A yellow picture of 200 x 120 pixels at 96 dpi, as a 24-bit BMP.
python3 -B - "$picture" <<'EOF'
import struct
import sys

width, height = 200, 120
row = bytes([0, 230, 255]) * width  # blue, green, red
data = (row + b"\0" * ((4 - len(row) % 4) % 4)) * height
header = b"BM" + struct.pack("<IHHI", 54 + len(data), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 3780, 3780, 0, 0)
open(sys.argv[1], "wb").write(header + info + data)
EOF

# print_and_check NAME WINDOW WORD...: prints the document of the window to the PDF file and
# checks the first page's words beside the pictures.
print_and_check() {
  local name=$1 window=$2 problems
  shift 2
  rm -f "$pdf"
  e2e_wait_window "$window" 30 >/dev/null
  e2e_key ctrl+p
  e2e_wait_window '^(Print|Drukuj|Drukowanie)' 30 >/dev/null
  e2e_key Return
  e2e_wait_file "$pdf" 60
  cp "$pdf" "$E2E_OUT/$name.pdf"
  pdftotext -f 1 -l 1 -bbox "$pdf" "$E2E_TMP/$name.html"
  pdftoppm -r 72 -f 1 -l 1 -singlefile "$pdf" "$E2E_TMP/$name"
  problems=$(python3 -B "$(dirname "$0")/wrapped_words.py" "$E2E_TMP/$name.html" "$E2E_TMP/$name.ppm" "$@")
  [ -z "$problems" ] || e2e_fail "$name: $problems"
  e2e_wait_window "$window" 30 >/dev/null
}

e2e_start lirna
e2e_wait_window '^Orvella LIRNA' 60 >/dev/null
e2e_key ctrl+n
e2e_wait_window 'Orvella LIRNA.*Bez nazwy 1' 30 >/dev/null
main=$E2E_WIN
e2e_type 'Obok '
before=$(e2e_windows)
e2e_key alt+s
menu=$(e2e_wait_new_window "$before" 30)
# Symbol, three symbols, Pole, Obraz; its first item: Osadzony…
e2e_key Down Down Down Down Down Right
e2e_wait_still
e2e_shot insert-menu
e2e_key Return
e2e_wait_closed "$menu"
e2e_wait_window '^Otwórz$' 30 >/dev/null
e2e_type "$picture"
e2e_key Return
e2e_wait_gone '^Otwórz$'
E2E_WIN=$main
e2e_focus "$main"
e2e_wait_still
"$OV_E2E_SHOT" "$E2E_TMP/inline.ppm" || e2e_fail "no screenshot"
e2e_shot inline
read -r left top right bottom <<<"$(python3 -B "$(dirname "$0")/picture_box.py" "$E2E_TMP/inline.ppm")"
[ -n "${bottom:-}" ] || e2e_fail "the inserted picture is not shown"
eval "$(xdotool getwindowgeometry --shell "$main" | grep -E '^(X|Y)=')"
x=$(((left + right) / 2 - X))
y=$(((top + bottom) / 2 - Y))
e2e_click "$x" "$y"
e2e_click "$x" "$y" 3
e2e_wait_still
e2e_shot context-menu
# Otaczanie obrazka → Tekst przylegający
e2e_key Down Right Down Return
e2e_wait_still
e2e_key End
e2e_type "$sentence"
e2e_wait_still
e2e_shot typed

# The words as printed: the sentence's, split at its spaces.
read -r -a words <<<"Obok $sentence"
print_and_check typed "Orvella LIRNA.*Bez nazwy 1" "${words[@]}"

e2e_save_as ctrl+s "$saved"
e2e_wait_window 'Orvella LIRNA.*obok' 30 >/dev/null
e2e_quit alt+x
e2e_start lirna "$saved"
e2e_wait_window 'Orvella LIRNA.*obok' 60 >/dev/null
e2e_wait_still
e2e_shot reopened
print_and_check reopened 'Orvella LIRNA.*obok' "${words[@]}"
e2e_quit alt+x

# LibreOffice's RTF: its words, as its own printing shows them.
cp "$E2E_DATA/layout/reader/picture_wrap.rtf" "$E2E_HOME/Dokumenty/"
mapfile -t lo_words < <(grep -o '<word [^>]*>[^<]*</word>' "$E2E_DATA/layout/reader/picture_wrap.bbox.html" |
  sed 's/<[^>]*>//g' | python3 -B -c 'import html, sys; print(html.unescape(sys.stdin.read()), end="")')
[ "${#lo_words[@]}" -gt 50 ] || e2e_fail "LibreOffice's printing holds too few words: ${#lo_words[@]}"
e2e_start lirna "$E2E_HOME/Dokumenty/picture_wrap.rtf"
e2e_wait_window 'Orvella LIRNA.*picture_wrap' 60 >/dev/null
e2e_wait_still
e2e_shot libreoffice
print_and_check libreoffice 'Orvella LIRNA.*picture_wrap' "${lo_words[@]}"
e2e_quit alt+x
