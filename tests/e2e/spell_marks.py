# spell_marks.py PPM: prints the misspelling marks of a screenshot, one "x y" line each (the
# middle and the top of a red wavy line), from top to bottom.
import re
import sys

from ppm import read_ppm

width, height, pixels = read_ppm(sys.argv[1])
# Red: a strong red channel with weak green and blue; found by a pattern over the bytes, kept
# where it starts a pixel.
red = set()
for match in re.finditer(rb"(?=[\xb5-\xff][\x00-\x59][\x00-\x59])", pixels):
    offset = match.start()
    if offset % 3 == 0:
        red.add(((offset // 3) % width, (offset // 3) // width))
# Red pixels within 3 pixels of each other are one line; a mark is at least 8 pixels wide.
seen, marks = set(), []
for p in sorted(red, key=lambda p: (p[1], p[0])):
    if p in seen:
        continue
    stack, group = [p], []
    seen.add(p)
    while stack:
        x, y = stack.pop()
        group.append((x, y))
        for dx in range(-3, 4):
            for dy in range(-3, 4):
                q = (x + dx, y + dy)
                if q in red and q not in seen:
                    seen.add(q)
                    stack.append(q)
    xs = [x for x, _ in group]
    ys = [y for _, y in group]
    if max(xs) - min(xs) >= 8:
        marks.append(((min(xs) + max(xs)) // 2, min(ys)))
for x, y in sorted(marks, key=lambda p: (p[1], p[0])):
    print(x, y)
