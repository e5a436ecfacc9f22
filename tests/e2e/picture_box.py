# picture_box.py PPM: prints the box of the test picture's yellow circle on a screenshot as
# "LEFT TOP RIGHT BOTTOM" (the rows and columns with three clearly yellow pixels or more, so that
# a stray yellow mark counts not), or nothing when there is none.
import sys

from ppm import read_ppm

width, height, pixels = read_ppm(sys.argv[1])
rows, columns = {}, {}
for y in range(height):
    base = y * width * 3
    row = pixels[base:base + width * 3]
    for x in range(width):
        r, g, b = row[3 * x:3 * x + 3]
        if r >= 200 and g >= 200 and b <= 120:
            rows[y] = rows.get(y, 0) + 1
            columns[x] = columns.get(x, 0) + 1
ys = [y for y, n in rows.items() if n >= 3]
xs = [x for x, n in columns.items() if n >= 3]
if ys and xs:
    print(min(xs), min(ys), max(xs), max(ys))
