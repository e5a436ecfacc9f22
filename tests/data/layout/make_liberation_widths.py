#!/usr/bin/python3
"""Writes liberation-widths.tsv beside this script: the advances of U+0020..U+017F in Liberation
Sans, Liberation Sans Bold and Liberation Serif (Debian's fonts-liberation2) for a 92-pixel em,
the em of 11 points at 600 dpi, with each face's ascent, descent and line gap, read from the font
files with fontTools (Debian's python3-fonttools). Not run by the tests: they read its output."""
import os
from fontTools.ttLib import TTFont

FOLDER = "/usr/share/fonts/truetype/liberation2"
FACES = [
    ("Liberation Sans", 0, "LiberationSans-Regular.ttf"),
    ("Liberation Sans", 1, "LiberationSans-Bold.ttf"),
    ("Liberation Serif", 0, "LiberationSerif-Regular.ttf"),
]
EM = 92

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "liberation-widths.tsv")
with open(out, "w", encoding="utf-8") as f:
    f.write("# face\tbold\tcode\tadvance (pixels at a 92-pixel em)\n")
    f.write("# face\tbold\tmetrics\tascent\tdescent\tline gap\n")
    for name, bold, file in FACES:
        font = TTFont(os.path.join(FOLDER, file))
        scale = EM / font["head"].unitsPerEm
        hhea = font["hhea"]
        f.write(f"{name}\t{bold}\tmetrics\t{hhea.ascent * scale:.2f}\t{-hhea.descent * scale:.2f}\t{hhea.lineGap * scale:.2f}\n")
        cmap = font.getBestCmap()
        hmtx = font["hmtx"]
        for code in range(0x20, 0x180):
            if code in cmap:
                f.write(f"{name}\t{bold}\t{code:04X}\t{hmtx[cmap[code]][0] * scale:.2f}\n")
