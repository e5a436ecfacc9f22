# wrapped_words.py BBOX PPM WORD...: checks the words of a printed page beside yellow pictures.
# BBOX is pdftotext -bbox's page (word boxes in points), PPM the page rendered at 72 dpi (a pixel
# a point). Each WORD must stand on the page whole, as one word of its own, and no word may lie
# under a picture. Prints what is wrong, one line each, or "no picture"; nothing when all is well.
import html
import re
import sys

from ppm import read_ppm

page = open(sys.argv[1], encoding="utf-8").read()
width, height, pixels = read_ppm(sys.argv[2])
wanted = sys.argv[3:]


def yellow(x, y):
    r, g, b = pixels[3 * (y * width + x):3 * (y * width + x) + 3]
    return r >= 200 and g >= 200 and b <= 120


# The boxes of the yellow areas, each grown from its first pixel over its yellow neighbours.
seen = bytearray(width * height)
boxes = []
for y0 in range(height):
    for x0 in range(width):
        if seen[y0 * width + x0] or not yellow(x0, y0):
            continue
        box = [x0, y0, x0, y0]
        stack = [(x0, y0)]
        seen[y0 * width + x0] = 1
        while stack:
            x, y = stack.pop()
            box = [min(box[0], x), min(box[1], y), max(box[2], x + 1), max(box[3], y + 1)]
            for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if 0 <= nx < width and 0 <= ny < height and not seen[ny * width + nx] and yellow(nx, ny):
                    seen[ny * width + nx] = 1
                    stack.append((nx, ny))
        # A stray yellow mark is no picture.
        if box[2] - box[0] >= 10 and box[3] - box[1] >= 10:
            boxes.append(box)
if not boxes:
    print("no picture")

pattern = re.compile(r'<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>')
words = [(float(a), float(b), float(c), float(d), html.unescape(t)) for a, b, c, d, t in pattern.findall(page)]
found = [w[4] for w in words]
for word in wanted:
    if word not in found:
        print(f'"{word}" is not a whole word on the page')
# A word box may touch a picture's edge by a point: the boxes are rounded and the pictures' found
# from pixels.
for x0, y0, x1, y1, text in words:
    for left, top, right, bottom in boxes:
        if x0 < right - 1 and x1 > left + 1 and y0 < bottom - 1 and y1 > top + 1:
            print(f'"{text}" ({x0:.0f},{y0:.0f} {x1:.0f},{y1:.0f}) lies under the picture '
                  f'({left},{top} {right},{bottom})')
