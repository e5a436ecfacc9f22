#!/usr/bin/env bash
# Remakes stats.wpt, the statistics window's document: one table of two columns (labels 2213 twips
# wide on aqua, 9 pt Arial; the fields 3418 twips, right-aligned, bold 9 pt Arial) with one row per
# count. The table is written here as RTF and stored in the native format through our own reader
# and writer (ov_edit). Usage: make_stats.sh <ov_edit>; not run by the build or the tests.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
ov_edit=${1:?usage: make_stats.sh path/to/ov_edit}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

row() {
  # $1 the label (RTF text), $2 the field's name
  printf '\\trowd\\trgaph70\\trleft0'
  printf '\\clcbpat1\\clshdng10000\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx2213'
  printf '\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx5631\n'
  printf '\\pard\\intbl\\ql\\plain\\f0\\fs18 %s\\cell\n' "$1"
  printf '\\pard\\intbl\\qr\\plain\\f0\\fs18\\b {\\field{\\*\\fldinst %s}{\\fldrslt %s}}\\cell\n' "$2" "$2"
  printf '\\row\n'
}

{
  printf '{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}}\n'
  printf '{\\colortbl;\\red0\\green255\\blue255;}\n'
  printf '\\paperw11906\\paperh16838\\margl284\\margr284\\margt284\\margb284\n'
  row 'Nazwa pliku' FILENAME
  row "\\'8ccie\\'bfka" FILEPATH
  row 'Strony' PAGESCOUNT
  row 'Linie' LINESCOUNT
  row "S\\'b3owa" WORDSCOUNT
  row 'Znaki' CHARSCOUNT
  printf '\\pard\\plain\\f0\\fs18\\par}\n'
} > "$work/stats.rtf"

QT_QPA_PLATFORM=offscreen "$ov_edit" --save "$work/stats.wpt" --exit "$work/stats.rtf"
cp "$work/stats.wpt" "$here/stats.wpt"
ls -l "$here/stats.wpt"
