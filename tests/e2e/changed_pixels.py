# changed_pixels.py BEFORE AFTER LEFT TOP RIGHT BOTTOM: prints how many pixels of that rectangle
# differ between two screenshots of the same display, for the scenarios' checks of where
# something was painted.
import sys

from ppm import read_ppm

width, height, before = read_ppm(sys.argv[1])
width2, height2, after = read_ppm(sys.argv[2])
if (width, height) != (width2, height2):
    sys.exit("the screenshots differ in size")
left, top, right, bottom = (int(a) for a in sys.argv[3:7])
count = 0
for y in range(max(top, 0), min(bottom, height)):
    base = y * width * 3
    for x in range(max(left, 0), min(right, width)):
        at = base + 3 * x
        if before[at:at + 3] != after[at:at + 3]:
            count += 1
print(count)
