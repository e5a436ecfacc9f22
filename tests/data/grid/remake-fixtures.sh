#!/usr/bin/env bash
# Remakes the fixtures of the grid's tests. Not run by the tests; needs LibreOffice (Debian's
# libreoffice-calc) and ImageMagick.
# - number_formats.tsv: the text LibreOffice shows for each case of number_format_cases.tsv
#   (neutral code, the code as typed under pl-PL, value), through its TEXT function under a pl-PL
#   profile;
# - formula_values.tsv: each case of formula_cases.tsv (the formula as the grid takes it, the
#   same formula as LibreOffice writes it) with the value LibreOffice shows for it under pl-PL,
#   over the data block A1:B5 that the test enters too;
# - picture.png, picture.jpg, picture.bmp and picture.gif: small pictures for the grid's picture objects.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/prof/user"
cat > "$work/prof/user/registrymodifications.xcu" <<'XCU'
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooSetupSystemLocale" oor:op="fuse"><value>pl-PL</value></prop></item>
</oor:items>
XCU
{
  echo '<?xml version="1.0" encoding="UTF-8"?>'
  echo '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet"><office:body><office:spreadsheet><table:table table:name="A">'
  while IFS=$'\t' read -r neutral local value; do
    code=$(printf '%s' "$local" | sed 's/&/\&amp;/g; s/"/\&quot;\&quot;/g; s/</\&lt;/g')
    echo "<table:table-row><table:table-cell table:formula=\"of:=TEXT($value;&quot;$code&quot;)\"/></table:table-row>"
  done < "$here/number_format_cases.tsv"
  echo '</table:table></office:spreadsheet></office:body></office:document>'
} > "$work/cases.fods"
soffice --headless -env:UserInstallation="file://$work/prof" \
  --convert-to 'csv:Text - txt - csv (StarCalc):9,0,76,1,,1045,false,true,true' "$work/cases.fods" --outdir "$work" > /dev/null
paste "$here/number_format_cases.tsv" "$work/cases.csv" > "$here/number_formats.tsv"

# Formulas: data in A1:B5, formula i in E<i>; the shown values of column E.
{
  echo '<?xml version="1.0" encoding="UTF-8"?>'
  echo '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet"><office:body><office:spreadsheet><table:table table:name="Arkusz1">'
  num() { echo "<table:table-cell office:value-type=\"float\" office:value=\"$1\"/>"; }
  str() { echo "<table:table-cell office:value-type=\"string\"><text:p>$1</text:p></table:table-cell>"; }
  data=("$(num 2)$(num 1.5)" "$(num 4)$(num -3)" "<table:table-cell/>$(num 10)" "$(str abc)$(str 10)"
    "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"true\"/>$(num 0)")
  row=0
  while IFS=$'\t' read -r grid odf; do
    cells=${data[$row]:-<table:table-cell/><table:table-cell/>}
    formula=$(printf '%s' "$odf" | sed 's/&/\&amp;/g; s/"/\&quot;/g; s/</\&lt;/g; s/>/\&gt;/g')
    echo "<table:table-row>$cells<table:table-cell/><table:table-cell/><table:table-cell table:formula=\"of:=$formula\"/></table:table-row>"
    row=$((row + 1))
  done < "$here/formula_cases.tsv"
  echo '</table:table></office:spreadsheet></office:body></office:document>'
} > "$work/formulas.fods"
soffice --headless -env:UserInstallation="file://$work/prof" \
  --convert-to 'csv:Text - txt - csv (StarCalc):9,0,76,1,,1045,false,true,true' "$work/formulas.fods" --outdir "$work" > /dev/null
paste "$here/formula_cases.tsv" <(cut -f5 "$work/formulas.csv") > "$here/formula_values.tsv"

# Pictures: a 4 x 3 PNG and JPEG.
convert -size 4x3 xc:'#3366CC' -fill '#FFCC00' -draw 'point 0,0' "$here/picture.png"
convert -size 4x3 xc:'#3366CC' -quality 90 "$here/picture.jpg"
convert -size 4x3 xc:'#3366CC' -fill '#FFCC00' -draw 'point 1,1' BMP3:"$here/picture.bmp"
convert -size 4x3 xc:'#3366CC' -fill '#FFCC00' -draw 'point 2,1' GIF:"$here/picture.gif"
