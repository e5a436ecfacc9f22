# edge_cell.py SHOT X Y DIRECTION: from the point X,Y of the display (inside an empty cell of the
# grid), walks right (DIRECTION "right") or down ("down") over empty cells, counting the grid
# lines it crosses, to where the cells end at the window's edge. Prints the number of the line
# (1: the one the walk starts in) that shows there only in part, and the display coordinate
# halfway into its shown part, along the walk.
import sys

from ppm import read_ppm

WHITE = b"\xff\xff\xff"
GRID = b"\xc0\xc0\xc0"

width, height, pixels = read_ppm(sys.argv[1])
x, y = int(sys.argv[2]), int(sys.argv[3])
right = sys.argv[4] == "right"
lines, last = 0, None
while 0 <= x < width and 0 <= y < height:
    at = 3 * (y * width + x)
    pixel = pixels[at:at + 3]
    if pixel == GRID:
        lines += 1
        last = x if right else y
    elif pixel != WHITE:
        break
    if right:
        x += 1
    else:
        y += 1
end = x if right else y
if last is None or end - last < 4:
    sys.exit("no line shows only in part at the window's edge")
print(lines + 1, (last + end) // 2)
