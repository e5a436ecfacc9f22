#!/usr/bin/env bash
# Checks what Rubrikant keeps of real workbooks with outside readers. Not run by the tests or CI.
# Each .xls of this folder, of functions/ and of newer/ is opened as Rubrikant opens it,
# saved unedited with the grid's .xls save (tools/ov_kept_copy); then the original and its
# copy are read
#  - by python3-xlrd: each cell's type and value, dates as the dates they mean;
#  - by LibreOffice Calc, through its flat ODF export: each cell's shown text, whether it is a
#    formula, and its date;
#  - by Gnumeric (ssconvert), through its text export of each sheet: each cell's shown text;
# and compared cell by cell (check-kept-workbooks.py); LibreOffice's charts of both (their axes
# with numbers, gridlines, series without markers) are counted for the workbooks that have any;
# and what the grid may not keep is counted in
# the records of both (merged areas, hyperlinks, conditional formats, autofilters, pivot tables,
# print areas and titles, data validations, sheets protected, with frozen panes, with groups of
# rows or columns, sheets hidden and very hidden, tab colours, worksheets printed landscape and
# page setups without printer settings, the document's property streams with title and author). Each line counts the cells each reader
# reads differently in the copy, and of those the ones it shows as a call of a function it does
# not know (#ADDIN?, #NAME?, #MACRO?). The table of results, one line per file and reader with the
# first differences below it (a cell saved as a value, not a formula, is named too, and what the
# opening told the user the save would not keep) and the totals
# of each reader, goes to standard output and to check-kept-workbooks.txt beside this script.
# Neither office program is asked to calculate: each shows what it reads, as on opening a file.
# A difference is not always a fault: programs disagree on some results (LOOKUP over an unsorted
# vector) and cache some otherwise (LibreOffice caches array results as numbers only).
#
# Files of versions before 8 reach the grid through the office suite's conversion, as in the
# program: LibreOffice must be installed for the copies too.
#
# Debian packages: libreoffice-calc-nogui (or libreoffice-calc), gnumeric, python3-xlrd.
# Usage: tests/data/xls/check-kept-workbooks.sh <build dir>   (e.g. build/test; needs ov_kept_copy)
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: check-kept-workbooks.sh <build dir>}
tool="$build/tools/ov_kept_copy"
[ -x "$tool" ] || { echo "no $tool: build the target ov_kept_copy" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

for program in soffice ssconvert; do
    command -v "$program" > /dev/null || { echo "no $program: install libreoffice-calc-nogui and gnumeric" >&2; exit 2; }
done
table="$here/check-kept-workbooks.txt"
exec 3>&1 > "$work/table"

mkdir -p "$work/orig" "$work/copy" "$work/fods-orig" "$work/fods-copy"
opened=()
for original in "$here"/*.xls "$here"/*.XLS "$here"/functions/*.xls "$here"/newer/*.xls; do
    [ -f "$original" ] || continue
    name=${original#"$here/"}
    flat=${name//\//_}
    flat=${flat%.*}
    # The tool cancels a password question (it knows none); the limit guards against any hang.
    timeout 90 "$tool" "$original" "$work/copy/$flat.xls" > "$work/$flat.log" 2>&1
    status=$?
    if [ "$status" -ne 0 ] || [ ! -f "$work/copy/$flat.xls" ]; then
        if [ "$status" -eq 124 ]; then
            echo "$name: not opened (still running after 90 s)"
        else
            echo "$name: not opened ($(grep -m1 'question:' "$work/$flat.log" | cut -c1-100))"
        fi
        continue
    fi
    grep '^saved as a value:' "$work/$flat.log" | sed "s|^|$name: |"
    # What the opening told the user the save would not keep (objects, macros).
    grep -F 'question: Obiekty, których Rubrikant nie zachowa:' "$work/$flat.log" |
        sed "s|^question: [^:]*: |$name: told at opening: |" | cut -c1-300
    cp "$original" "$work/orig/$flat.xls"
    opened+=("$name")
done

# LibreOffice's flat ODF of every original and every copy, one run of it for each kind.
for kind in orig copy; do
    soffice -env:UserInstallation="file://$work/profile" --headless --convert-to fods --outdir "$work/fods-$kind" \
        "$work/$kind"/*.xls > /dev/null 2>&1
done

# Gnumeric's text of each sheet of every original and every copy, as it shows the cells.
for name in "${opened[@]}"; do
    flat=${name//\//_}
    flat=${flat%.*}
    for kind in orig copy; do
        mkdir -p "$work/csv-$kind/$flat"
        ssconvert -S --export-type=Gnumeric_stf:stf_assistant \
            -O 'separator=, quoting-mode=auto format=preserve eol=unix charset=UTF-8' \
            "$work/$kind/$flat.xls" "$work/csv-$kind/$flat/%n_%s.csv" > /dev/null 2>&1
    done
done

# The totals of each reader over the workbooks it compared: cells of the originals, cells read
# differently, of those shown as an unknown function's call.
declare -A all_cells=() all_differ=() all_unknown=()
# The totals of each kind the grid may not keep, in the originals and in the copies.
kinds=(merged hyperlinks conditional autofilters pivot print-areas print-titles validations protected-sheets frozen-panes
    outlined-sheets sheets-hidden sheets-very-hidden tab-colours landscape-pages unprinted-setups properties)
declare -A kind_before=() kind_after=()
kept_properties=0
count_kinds() {
    local line=$1 kind pair
    for kind in "${kinds[@]}"; do
        pair=${line#*"$kind "}
        pair=${pair%% *}
        kind_before[$kind]=$(( ${kind_before[$kind]:-0} + ${pair%%>*} ))
        kind_after[$kind]=$(( ${kind_after[$kind]:-0} + ${pair##*>} ))
    done
    case "$line" in *" same"*) kept_properties=$((kept_properties + 1)) ;; esac
}
total() {
    local reader=$1 line=$2 n
    case "$line" in cells\ *) ;; *) return ;; esac
    n=${line#cells *\/}
    all_cells[$reader]=$(( ${all_cells[$reader]:-0} + ${n%% *} ))
    n=${line#* differ }
    all_differ[$reader]=$(( ${all_differ[$reader]:-0} + ${n%% *} ))
    n=${line#* unknown }
    all_unknown[$reader]=$(( ${all_unknown[$reader]:-0} + ${n%%[!0-9]*} ))
}

failures=0
for name in "${opened[@]}"; do
    flat=${name//\//_}
    flat=${flat%.*}
    original="$here/$name"
    copy="$work/copy/$flat.xls"
    if /usr/bin/python3 -c 'import xlrd, sys; xlrd.open_workbook(sys.argv[1])' "$original" > /dev/null 2>&1; then
        line=$(/usr/bin/python3 "$here/check-kept-workbooks.py" xlrd "$original" "$copy" 2>&1)
    else
        line="original not read by xlrd"
    fi
    echo "$name xlrd: $line"
    total xlrd "$line"
    a="$work/fods-orig/$flat.fods" b="$work/fods-copy/$flat.fods"
    if [ -f "$a" ] && [ -f "$b" ]; then
        line=$(/usr/bin/python3 "$here/check-kept-workbooks.py" fods "$a" "$b" 2>&1)
    else
        line="LibreOffice did not read the original or the copy"
    fi
    echo "$name LibreOffice: $line"
    total LibreOffice "$line"
    case "$line" in cells\ *) ;; *) failures=$((failures + 1)) ;; esac
    if [ -f "$a" ] && [ -f "$b" ]; then
        line=$(/usr/bin/python3 "$here/check-kept-workbooks.py" charts "$a" "$b" 2>&1)
        [ -z "$line" ] || echo "$name LibreOffice charts: $line"
    fi
    a="$work/csv-orig/$flat" b="$work/csv-copy/$flat"
    if compgen -G "$a/*.csv" > /dev/null && compgen -G "$b/*.csv" > /dev/null; then
        line=$(/usr/bin/python3 "$here/check-kept-workbooks.py" csv "$a" "$b" 2>&1)
    else
        line="Gnumeric did not read the original or the copy"
    fi
    echo "$name Gnumeric: $line"
    total Gnumeric "$line"
    case "$line" in cells\ *) ;; *) failures=$((failures + 1)) ;; esac
    line=$(/usr/bin/python3 "$here/check-kept-workbooks.py" kinds "$original" "$copy" 2>&1)
    echo "$name kinds: $line"
    case "$line" in merged\ *) count_kinds "${line%%$'\n'*}" ;; esac
done
echo "${#opened[@]} workbooks opened and saved; $failures readings that LibreOffice or Gnumeric could not compare"

exec 1>&3
{
    lo=$(soffice --version 2> /dev/null | head -n1)
    gn=$(ssconvert --version 2> /dev/null | head -n1)
    xl=$(/usr/bin/python3 -c 'import xlrd; print(xlrd.__VERSION__)' 2> /dev/null)
    echo "# tests/data/xls/check-kept-workbooks.sh $build, $(date -u +%F); ${lo:-no LibreOffice}; ${gn:-no Gnumeric}; xlrd ${xl:-none}"
    for reader in xlrd LibreOffice Gnumeric; do
        echo "# $reader: ${all_differ[$reader]:-0} of ${all_cells[$reader]:-0} cells read differently in the copies, ${all_unknown[$reader]:-0} of them as an unknown function's call"
    done
    counts=""
    for kind in "${kinds[@]}"; do counts+=" $kind ${kind_before[$kind]:-0} > ${kind_after[$kind]:-0},"; done
    echo "# kinds in the originals > in the copies:${counts%,}; property streams kept byte for byte in $kept_properties copies"
    cat "$work/table"
} | tee "$table"
