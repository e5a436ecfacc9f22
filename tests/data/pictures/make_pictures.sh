#!/usr/bin/env bash
# Remakes the picture fixtures and their expected values with ImageMagick and LibreOffice Draw
# (headless). Not run by the tests or CI; run it by hand after changing it and commit what it
# writes. Needs: imagemagick, libreoffice-draw, fonts-liberation.
#   picture.*        one small picture (37 x 23, odd width so that rows need padding) as JPEG
#                    (colour, grey, progressive), PNG with alpha, GIF with a transparent colour
#                    and interlaced, BMP of 1, 4, 8 (also run-length compressed) and 24 bits
#   *.rgb            ImageMagick's reading of each: raw 8-bit RGB, rows from the top
#   picture_alpha.rgba  the PNG's pixels with alpha
#   picture_q75.rgb  the 24-bit picture compressed by ImageMagick at JPEG quality 75, read back
#   drawing.svg      shapes, lines, Polish text and a small bitmap, written here
#   drawing.wmf/emf  LibreOffice Draw's export of the SVG
#   drawing_wmf.png, drawing_emf.png  LibreOffice's rendering of each metafile
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The picture: a gradient with two shapes and a white corner (which the GIF makes transparent).
convert -size 37x23 gradient:'#d02810'-'#1050c0' \
  -fill '#f0e020' -draw 'circle 25,11 31,11' \
  -fill '#208040' -draw 'rectangle 3,4 12,15' \
  -fill white -draw 'rectangle 30,17 36,22' "$work/base.png"

convert "$work/base.png" -quality 90 picture.jpg
convert "$work/base.png" -colorspace Gray -quality 90 picture_grey.jpg
convert "$work/base.png" -alpha set -channel A -fx 'i/w' +channel -depth 8 -define png:color-type=6 picture_alpha.png
convert "$work/base.png" -colors 64 -transparent white picture_transparent.gif
convert "$work/base.png" -colorspace Gray -threshold 50% -type bilevel BMP3:picture_1.bmp
convert "$work/base.png" -colors 200 -type palette BMP3:picture_8.bmp
convert "$work/base.png" -type truecolor BMP3:picture_24.bmp
convert "$work/base.png" -colors 16 BMP3:picture_4.bmp
convert "$work/base.png" -colors 200 -type palette -compress RLE BMP3:picture_rle8.bmp
convert "$work/base.png" -interlace JPEG -quality 90 picture_progressive.jpg
convert "$work/base.png" -colors 64 -interlace GIF picture_interlaced.gif

for f in picture.jpg picture_grey.jpg picture_alpha.png picture_transparent.gif \
  picture_1.bmp picture_8.bmp picture_24.bmp picture_4.bmp picture_rle8.bmp picture_progressive.jpg \
  picture_interlaced.gif; do
  convert "$f" -alpha off -depth 8 "rgb:${f%.*}.rgb"
done
convert picture_alpha.png -depth 8 rgba:picture_alpha.rgba
# What compressing the 24-bit picture at quality 75 gives, read back.
convert picture_24.bmp -quality 75 "$work/q75.jpg"
convert "$work/q75.jpg" -depth 8 rgb:picture_q75.rgb

# The drawing: what a document's picture typically holds.
bitmap=$(base64 -w0 "$work/base.png")
cat >drawing.svg <<SVG
<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"
     width="8cm" height="5cm" viewBox="0 0 800 500">
  <rect x="0" y="0" width="800" height="500" fill="#ffffff"/>
  <rect x="30" y="30" width="300" height="180" fill="#3060c0" stroke="#000000" stroke-width="6"/>
  <ellipse cx="560" cy="130" rx="190" ry="100" fill="#e0a020" stroke="#802000" stroke-width="4"/>
  <polygon points="60,460 220,260 380,460" fill="#20a040"/>
  <line x1="420" y1="270" x2="770" y2="470" stroke="#c00000" stroke-width="8"/>
  <polyline points="420,470 500,300 580,420 660,290" fill="none" stroke="#0000a0" stroke-width="5"/>
  <text x="420" y="250" font-family="Liberation Sans" font-size="40" fill="#000000">Zażółć gęślą jaźń</text>
  <image x="600" y="330" width="148" height="92" xlink:href="data:image/png;base64,$bitmap"/>
</svg>
SVG

profile="file://$work/profile"
soffice -env:UserInstallation="$profile" --headless --convert-to emf --outdir "$work" drawing.svg >/dev/null
soffice -env:UserInstallation="$profile" --headless --convert-to wmf --outdir "$work" drawing.svg >/dev/null
cp "$work/drawing.emf" "$work/drawing.wmf" .
for kind in wmf emf; do
  cp "drawing.$kind" "$work/drawing_$kind.$kind"
  soffice -env:UserInstallation="$profile" --headless --convert-to png --outdir "$work" "$work/drawing_$kind.$kind" >/dev/null
  # The page around the picture is white; keep only the picture.
  convert "$work/drawing_$kind.png" -trim +repage "drawing_$kind.png"
done

# A bilevel PNG of 6000 x 6000 pixels (144 MB decoded, 16 KB as a file) cut off after 3000
# bytes: enough data to pass the header's size check, far too little for the picture it claims.
convert -size 6000x6000 xc:white -type bilevel -define png:bit-depth=1 "$work/huge_bilevel.png"
head -c 3000 "$work/huge_bilevel.png" >picture_huge_truncated.png
