# grey_words.py PPM LEFT TOP RIGHT BOTTOM: prints the lines of grey text (as a document's headers
# and footers are shown) in that rectangle of a screenshot, top to bottom, one line each:
# its top row, then the number of words and each word's first and last column. Body text (with
# black in it), page edges and the grey between pages are left out.
import sys

from ppm import read_ppm

width, height, pixels = read_ppm(sys.argv[1])
left, top_row, right, bottom_row = (int(a) for a in sys.argv[2:6])


def row(y):
    base = (y * width + left) * 3
    return [pixels[base + 3 * i:base + 3 * i + 3] for i in range(right - left)]


# A pixel is ink when it is darker than the page; black ink marks body text.
def ink(p):
    return min(p) < 0xE0


def black(p):
    return max(p) < 0x30


rows = [0] * height
for y in range(top_row, min(bottom_row, height)):
    r = row(y)
    inked = sum(1 for p in r if ink(p))
    # Page edges and the grey between pages fill most of a row; text never does.
    rows[y] = 0 if inked * 2 > len(r) else inked
y = 0
while y < height:
    if rows[y] == 0:
        y += 1
        continue
    top = y
    while y < height and rows[y] > 0:
        y += 1
    lines = [row(v) for v in range(top, y)]
    if any(black(p) for line in lines for p in line):
        continue
    columns = [any(ink(line[x]) for line in lines) for x in range(right - left)]
    # Words are runs of inked columns; a gap of four columns or more is a blank between them.
    words, x = [], 0
    while x < len(columns):
        if not columns[x]:
            x += 1
            continue
        start = x
        gap = 0
        while x < len(columns) and gap < 4:
            gap = 0 if columns[x] else gap + 1
            x += 1
        words.append((left + start, left + x - gap - 1))
    print(top, len(words), " ".join("%d-%d" % w for w in words))
