#!/usr/bin/env bash
# Remakes the folder the find-in-files tests search. Not run by the tests or CI: it needs
# LibreOffice Writer (headless), ImageMagick, iconv and pdftotext.
#   kot.rtf, ryba.pdf   LibreOffice's conversions of one-paragraph flat documents written here
#   pies.txt            text in code page 1250
#   ptak.html           an HTML page in UTF-8
#   obraz.pdf           a picture of words (ImageMagick) on a page (LibreOffice): no text to extract
#   sub/mysz.txt        UTF-8 text in a sub-folder
#   ryba.pdf.txt        pdftotext's reading of ryba.pdf (what the search reads)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

flat() {  # name, paragraph text
  cat > "$work/$1.fodt" <<FODT
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
<office:body><office:text><text:p>$2</text:p></office:text></office:body></office:document>
FODT
}
convert_lo() {  # name, target
  soffice --headless "-env:UserInstallation=file://$work/profile" --convert-to "$2" --outdir "$work/out" \
    "$work/$1.fodt" >/dev/null
  mv "$work/out/$1.$2" "$here/$1.$2"
}

flat kot 'Kot Filemon śpi na kanapie.'
convert_lo kot rtf
flat ryba 'Złota rybka pływa w akwarium.'
convert_lo ryba pdf
pdftotext -enc UTF-8 "$here/ryba.pdf" "$here/ryba.pdf.txt"
printf 'Pies Burek szczeka na kota.\r\nŻółw też tu mieszka.\r\n' | iconv -f UTF-8 -t CP1250 > "$here/pies.txt"
cat > "$here/ptak.html" <<'HTML'
<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Ptaki</title></head>
<body><p>Wróbel i kot siedzą na płocie.</p></body></html>
HTML
mkdir -p "$here/sub"
printf 'Mysz ucieka przed kotem.\n' > "$here/sub/mysz.txt"
convert=$(command -v convert-im6.q16 || command -v convert)
"$convert" -size 300x80 xc:white -fill black -pointsize 28 -annotate +10+50 'Kot na obrazie' "$work/obraz.png"
# Debian's ImageMagick may not write PDF; LibreOffice Writer puts the picture alone on a page.
cat > "$work/obraz.fodt" <<FODT
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
<office:body><office:text><text:p><draw:frame svg:width="3in" svg:height="0.8in" text:anchor-type="as-char">
<draw:image><office:binary-data>$(base64 -w0 "$work/obraz.png")</office:binary-data></draw:image>
</draw:frame></text:p></office:text></office:body></office:document>
FODT
convert_lo obraz pdf
# The picture's words must not be text a reader finds.
test -z "$(pdftotext "$here/obraz.pdf" - | tr -d '[:space:]\f')"
