#!/bin/sh
# ov_kept_copy on a workbook encrypted with a password it does not know: the password is asked for
# once, the question is cancelled, and the tool ends with status 1 and writes no copy.
# Usage: check_kept_copy_password.sh <ov_kept_copy> <encrypted.xls> <copy.xls>
tool=$1 source=$2 copy=$3
rm -f "$copy"
out=$("$tool" "$source" "$copy" 2>&1)
status=$?
printf '%s\n' "$out"
[ "$status" -eq 1 ] || { echo "FAIL: status $status, not 1"; exit 1; }
[ ! -e "$copy" ] || { echo "FAIL: a copy was written"; exit 1; }
asked=$(printf '%s\n' "$out" | grep -c '^question: Skoroszyt chroniony hasłem: ')
[ "$asked" -eq 1 ] || { echo "FAIL: the password was asked for $asked times"; exit 1; }
echo "password asked for once"
