# Rubrikant under the locale of a Polish desktop: prices typed with a decimal comma ("2,50",
# "1,5", "0,5", "2 500,75") and the same pasted from another program as tab-separated text keep
# their decimals; the workbook saved with Ctrl+S as .xls reads back with every cell's number.
source "$(dirname "$0")/driver.sh"

book=$E2E_HOME/Dokumenty/ceny.xls
e2e_start rubrikant
e2e_wait_window 'RUBRIKANT' 60 >/dev/null
e2e_key ctrl+n
e2e_wait_window 'RUBRIKANT.*Bez nazwy' 30 >/dev/null

# A1:A4 typed.
e2e_type '2,50'; e2e_key Return
e2e_type '1,5'; e2e_key Return
e2e_type '0,5'; e2e_key Return
e2e_type '2 500,75'; e2e_key Return
e2e_shot typed

# The same as another program copies a block: C1:D2 pasted.
printf '2,50\t1,5\n0,5\t2 500,75\n' | xclip -selection clipboard -i
e2e_key ctrl+Home Right Right
e2e_key ctrl+v
e2e_shot pasted

e2e_save_as ctrl+s "$book"
e2e_wait_window 'RUBRIKANT.*ceny' 30 >/dev/null
e2e_quit ctrl+q

dump=$(e2e_dump "$book")
for expected in A1=2.5 A2=1.5 A3=0.5 A4=2500.75 C1=2.5 D1=1.5 C2=0.5 D2=2500.75; do
  cell=${expected%=*} number=${expected#*=}
  line=$(e2e_dump_cell "$cell")
  [[ $line =~ number\ ${number//./\\.}($|[^0-9]) ]] || e2e_fail "$cell is not $number: \"$line\""
done
