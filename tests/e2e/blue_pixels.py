# blue_pixels.py PPM LEFT TOP RIGHT BOTTOM: prints how many pixels of that rectangle of a
# screenshot are clearly blue (as a link's underline is drawn), for the scenarios' checks.
import sys

from ppm import read_ppm

width, height, pixels = read_ppm(sys.argv[1])
left, top, right, bottom = (int(a) for a in sys.argv[2:6])
count = 0
for y in range(top, min(bottom, height)):
    base = y * width * 3
    for x in range(left, min(right, width)):
        r, g, b = pixels[base + 3 * x:base + 3 * x + 3]
        if b >= 160 and r <= 100 and g <= 100:
            count += 1
print(count)
