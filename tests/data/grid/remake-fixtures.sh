#!/usr/bin/env bash
# Remakes number_formats.tsv: the text LibreOffice shows for each case of number_format_cases.tsv
# (neutral code, the code as typed under pl-PL, value), through its TEXT function under a pl-PL
# profile. Not run by the tests; needs LibreOffice (Debian's libreoffice-calc).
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
