# page_lines.py PPM: the page shown in a screenshot and the lines of text on it. Prints
# "page LEFT TOP RIGHT BOTTOM" (the white page: the tallest block of rows whose longest run of
# white is wider than 400 pixels, and the widest such run), then one "line TOP BOTTOM LEFT RIGHT" per line of dark ink
# on the page, top to bottom (rows in a row with ink, and the ink's first and last column).
import sys

from ppm import read_ppm

width, height, pixels = read_ppm(sys.argv[1])
WHITE = b"\xff\xff\xff"


def white_run(y):
    """The longest run of white pixels of a row as (start, end), end excluded."""
    base = y * width * 3
    best, start = (0, 0), None
    for x in range(width + 1):
        if x < width and pixels[base + 3 * x:base + 3 * x + 3] == WHITE:
            if start is None:
                start = x
        elif start is not None:
            if x - start > best[1] - best[0]:
                best = (start, x)
            start = None
    return best


runs = {y: white_run(y) for y in range(height)}
wide = [y for y, (a, b) in runs.items() if b - a > 400]
if not wide:
    sys.exit("no page on the screenshot")
# The page is the tallest block of such rows in a row (a ruler's white strip is another).
blocks, start = [], wide[0]
for previous, y in zip(wide, wide[1:] + [None]):
    if y != previous + 1:
        blocks.append((start, previous))
        start = y
top, bottom = max(blocks, key=lambda b: b[1] - b[0])
page_rows = range(top, bottom + 1)
left = min(runs[y][0] for y in page_rows)
right = max(runs[y][1] for y in page_rows) - 1
print("page", left, top, right, bottom)


def inked_columns(y):
    base = y * width * 3
    return [x for x in range(left + 2, right - 1) if min(pixels[base + 3 * x:base + 3 * x + 3]) < 0x80]


y = top
while y <= bottom:
    columns = inked_columns(y)
    if not columns:
        y += 1
        continue
    first, xs = y, set(columns)
    while y <= bottom and columns:
        xs.update(columns)
        y += 1
        columns = inked_columns(y) if y <= bottom else []
    print("line", first, y - 1, min(xs), max(xs))
