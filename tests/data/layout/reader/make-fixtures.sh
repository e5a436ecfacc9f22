#!/usr/bin/env bash
# Remakes the fixtures of pages as a reader sees them: small documents written by LibreOffice
# Writer (RTF from a flat OpenDocument text made here) and LibreOffice's own reading of each RTF
# as a PDF, kept as the words' boxes (pdftotext -bbox), which the tests take as the expected
# places. Not run by the tests or CI.
# Needs: libreoffice-writer (headless), poppler-utils. Run from anywhere; writes next to itself.
#   line_pitch.rtf    one paragraph of two lines in each face the project's dependencies install,
#                     12 pt, no spacing: the distance between the lines is the face's line pitch
#   *.bbox.html       LibreOffice's PDF of each RTF, as pdftotext -bbox gives its words
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

faces=("Liberation Sans" "Liberation Serif" "Liberation Mono" "Liberation Sans Narrow"
  "DejaVu Sans" "DejaVu Serif" "DejaVu Sans Mono" "DejaVu Sans Condensed" "DejaVu Serif Condensed"
  "Nimbus Sans" "Nimbus Roman" "Nimbus Mono PS" "Nimbus Sans Narrow" "C059" "P052"
  "URW Gothic" "URW Bookman" "Z003")

{
  cat <<'EOF2'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:font-face-decls>
EOF2
  for f in "${faces[@]}"; do
    echo "  <style:font-face style:name=\"$f\" svg:font-family=\"&apos;$f&apos;\"/>"
  done
  cat <<'EOF2'
 </office:font-face-decls>
 <office:styles>
  <style:default-style style:family="paragraph">
   <style:paragraph-properties fo:margin-top="0cm" fo:margin-bottom="0cm"/>
   <style:text-properties style:font-name="Liberation Serif" fo:font-size="12pt" fo:language="pl" fo:country="PL"/>
  </style:default-style>
  <style:style style:name="Standard" style:family="paragraph"/>
 </office:styles>
 <office:automatic-styles>
EOF2
  i=0
  for f in "${faces[@]}"; do
    i=$((i + 1))
    echo "  <style:style style:name=\"P$i\" style:family=\"paragraph\" style:parent-style-name=\"Standard\"><style:text-properties style:font-name=\"$f\"/></style:style>"
  done
  cat <<'EOF2'
  <style:page-layout style:name="pm1">
   <style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-top="2cm" fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm"/>
  </style:page-layout>
 </office:automatic-styles>
 <office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1"/></office:master-styles>
 <office:body>
  <office:text>
EOF2
  i=0
  for f in "${faces[@]}"; do
    i=$((i + 1))
    word=$(echo "$f" | tr -d ' ')
    echo "   <text:p text:style-name=\"P$i\">$word<text:line-break/>Next$i</text:p>"
  done
  cat <<'EOF2'
  </office:text>
 </office:body>
</office:document>
EOF2
} > line_pitch.fodt

for f in line_pitch; do
  cp "$f.fodt" "$work/"
  soffice -env:UserInstallation="file://$work/profile" --headless --convert-to rtf --outdir "$work" "$work/$f.fodt" >/dev/null 2>&1
  cp "$work/$f.rtf" "$here/$f.rtf"
  mkdir -p "$work/pdf"
  cp "$here/$f.rtf" "$work/pdf/$f.rtf"
  soffice -env:UserInstallation="file://$work/profile" --headless --convert-to pdf --outdir "$work/pdf" "$work/pdf/$f.rtf" >/dev/null 2>&1
  pdftotext -bbox "$work/pdf/$f.pdf" "$here/$f.bbox.html"
done
