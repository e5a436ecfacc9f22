# Lirna under the locale of a Polish desktop saves an HTML page whose CSS every browser reads: the
# letter's text set in 10,5 points (typed so in the tool bar's size box) and saved as HTML through
# Save as; every number of its style sheet and style attributes is written with a point, and the
# size reads "10.5pt".
source "$(dirname "$0")/driver.sh"

docs=$E2E_HOME/Dokumenty
letter=$docs/list.rtf
page=$docs/list.html
cp "$E2E_DATA/lirna/letter.rtf" "$letter"
e2e_start lirna "$letter"
e2e_wait_window 'Orvella LIRNA.*list' 60 >/dev/null

# size_box_picture: the pixels round the size box of the tool bar (window point 361,75), as text.
size_box_picture() {
  local X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$E2E_WIN")"
  "$OV_E2E_SHOT" "$E2E_TMP/box.ppm"
  python3 -B -c '
import sys
sys.path.insert(0, sys.argv[1])
from ppm import read_ppm
width, height, pixels = read_ppm(sys.argv[2])
left, top = int(sys.argv[3]), int(sys.argv[4])
print("".join(pixels[((top + y) * width + left) * 3:((top + y) * width + left + 60) * 3].hex() for y in range(22)))
' "$(dirname "$0")" "$E2E_TMP/box.ppm" $((X + 331)) $((Y + 64))
}

# All the text, then the size box of the formatting tool bar, where a fresh profile puts it. The
# keys wait for the click to reach the box (its caret shows there): sent sooner, on a busy
# machine they went to the text.
e2e_key ctrl+a
# The pointer goes over the box first: the box it lights up is not yet one with the keyboard.
xdotool mousemove --window "$E2E_WIN" --sync 361 75
e2e_wait_still
unfocused=$(size_box_picture)
e2e_click 361 75
deadline=$((SECONDS + 30))
until [ "$(size_box_picture)" != "$unfocused" ]; do
  ((SECONDS < deadline)) || e2e_fail "the size box did not take the click within 30 s"
  e2e_alive
done
e2e_key ctrl+a
e2e_type '10,5'
e2e_key Return
e2e_shot sized

# Save as, the fourth type of the list (HTML).
e2e_wait_window '^Orvella LIRNA' 30 >/dev/null
e2e_key ctrl+shift+s
e2e_wait_window '^Zapisz jako' 30 >/dev/null
e2e_key Tab Home Down Down Down shift+Tab ctrl+a
e2e_type list
e2e_key Return
e2e_wait_gone '^Zapisz jako' 30
e2e_wait_file "$page"
e2e_wait_window '^Orvella LIRNA' 30 >/dev/null
e2e_quit alt+x

# Every declaration of the <style> elements and style attributes: each number in its value is
# digits with at most one point, never a comma between digits.
report=$(python3 - "$page" <<'PY'
import html.parser, re, sys

class Styles(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.texts, self.inside = [], False
    def handle_starttag(self, tag, attrs):
        self.inside = tag == "style"
        self.texts += [v for k, v in attrs if k == "style" and v]
    def handle_endtag(self, tag):
        self.inside = False
    def handle_data(self, data):
        if self.inside:
            self.texts.append(data)

parser = Styles()
parser.feed(open(sys.argv[1], encoding="utf-8", errors="replace").read())
numbers = 0
for text in parser.texts:
    for declaration in re.findall(r"[-a-z]+\s*:[^;{}]*", text):
        name, value = declaration.split(":", 1)
        if name.strip() == "font-family":
            continue
        if re.search(r"\d,\d", value):
            print(f"a decimal comma: {declaration.strip()}")
        for number in re.findall(r"[-+]?[0-9.,]*[0-9][0-9.,]*", re.sub(r"#[0-9A-Fa-f]+", "", value)):
            numbers += 1
            if not re.fullmatch(r"[-+]?(\d+(\.\d+)?|\.\d+)", number):
                print(f"not a CSS number: {number} in {declaration.strip()}")
print(f"{numbers} numbers")
PY
) || e2e_fail "the page could not be checked"
e2e_log "$(tail -n 1 <<<"$report")"
[ "$(wc -l <<<"$report")" = 1 ] || e2e_fail "$(head -n 5 <<<"$report")"
grep -q 'font-size:10.5pt' "$page" ||
  e2e_fail "the page has no font-size:10.5pt: $(grep -o 'font-size:[^;"]*' "$page" | sort -u | head)"
