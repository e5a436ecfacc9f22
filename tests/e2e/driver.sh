# The end-to-end driver, sourced by every scenario in this folder: it starts the real programs on
# the virtual X display the scenario runs on (xvfb-run), each scenario with a home and runtime
# folder of its own, drives them with xdotool as a person would (keys on the Polish layout,
# clicks, menus by their accelerators), waits for windows and files by name instead of sleeping,
# and keeps screenshots in OV_TEST_OUTPUT/<scenario>. A scenario fails at its first failed step,
# with a screenshot and the program's output.
#
# CTest sets OV_E2E_LIRNA, OV_E2E_RUBRIKANT (the programs), OV_E2E_DUMP (prints the canonical dump
# of a written file), OV_E2E_SHOT (a picture of the display), OV_E2E_DATA (tests/data),
# OV_TEST_OUTPUT and OV_E2E_NAME.
set -euo pipefail

for variable in OV_E2E_LIRNA OV_E2E_RUBRIKANT OV_E2E_DUMP OV_E2E_SHOT OV_E2E_DATA OV_TEST_OUTPUT OV_E2E_NAME DISPLAY; do
  if [ -z "${!variable:-}" ]; then
    echo "e2e: $variable is not set: run the scenario through CTest (ctest -L e2e)" >&2
    exit 1
  fi
done

# A scenario that loses its display has met the machine, not the programs: it ends with this
# status, and on_display.bash runs it again on a display of its own.
E2E_DISPLAY_LOST=75
e2e_display_answers() {
  local deadline=$((SECONDS + ${1:-5}))
  until xdotool getdisplaygeometry >/dev/null 2>&1; do
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}
if ! e2e_display_answers; then
  echo "e2e[$OV_E2E_NAME]: the display $DISPLAY does not answer" >&2
  exit $E2E_DISPLAY_LOST
fi
# The display's keyboard holds the Polish letters for the whole scenario, on keys of their own: a
# letter bound to a spare key only for its press was read by a busy program after the binding was
# gone, as another letter or none.
if ! python3 -B "$(dirname "${BASH_SOURCE[0]}")/polish_keys.py" "$DISPLAY"; then
  echo "e2e[$OV_E2E_NAME]: the display $DISPLAY did not take the Polish letters" >&2
  exit $E2E_DISPLAY_LOST
fi

E2E_DATA=$OV_E2E_DATA
E2E_OUT=$OV_TEST_OUTPUT/$OV_E2E_NAME
rm -rf "$E2E_OUT"
mkdir -p "$E2E_OUT"
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/ov-e2e-$OV_E2E_NAME.XXXXXX")
E2E_HOME=$E2E_TMP/home
mkdir -p "$E2E_HOME/Dokumenty" "$E2E_TMP/run"
chmod 700 "$E2E_TMP/run"
# The user's documents folder as a Polish desktop names it.
mkdir -p "$E2E_HOME/.config"
echo 'XDG_DOCUMENTS_DIR="$HOME/Dokumenty"' >"$E2E_HOME/.config/user-dirs.dirs"
export HOME=$E2E_HOME XDG_RUNTIME_DIR=$E2E_TMP/run XDG_CONFIG_HOME=$E2E_HOME/.config
# The locale of a Polish desktop, LC_ALL unset as there (scripts/deps generates it).
if ! locale -a 2>/dev/null | grep -qixE 'pl_PL\.utf-?8'; then
  echo "e2e: the locale pl_PL.UTF-8 is not installed (scripts/deps generates it)" >&2
  rm -rf "$E2E_TMP"
  exit 1
fi
export QT_QPA_PLATFORM=xcb LANG=pl_PL.UTF-8
unset LC_ALL LC_CTYPE LC_NUMERIC LC_TIME LC_COLLATE LC_MONETARY LC_MESSAGES LANGUAGE
unset XDG_DATA_HOME XDG_CACHE_HOME SESSION_MANAGER
E2E_PID=
E2E_WIN=
E2E_STATUS=
E2E_STARTS=0
E2E_PIDS=()


e2e_log() { echo "e2e[$OV_E2E_NAME]: $*" >&2; }

e2e_shot() {
  "$OV_E2E_SHOT" "$E2E_OUT/$1.png" || e2e_log "no screenshot $1"
}

e2e_fail() {
  if e2e_display_lost; then
    e2e_log "the display $DISPLAY was lost: $*"
    exit $E2E_DISPLAY_LOST
  fi
  e2e_log "FAILED: $*"
  e2e_shot failure
  local log
  for log in "$E2E_OUT"/*.log; do
    [ -s "$log" ] || continue
    e2e_log "--- $(basename "$log") (last lines)"
    tail -n 40 "$log" >&2
  done
  exit 1
}

# Whether the display went away under the scenario: it no longer answers, or a program could not
# reach it.
e2e_display_lost() {
  ! e2e_display_answers 1 || grep -qs 'could not connect to display' "$E2E_OUT"/*.log
}

e2e_cleanup() {
  local status=$? pid
  for pid in "${E2E_PIDS[@]}"; do
    if kill -0 "$pid" 2>/dev/null; then
      kill -KILL "$pid" 2>/dev/null || true
    fi
  done
  rm -rf "$E2E_TMP"
  exit "$status"
}
trap e2e_cleanup EXIT

# e2e_start lirna|rubrikant [ARGS...]: starts the program in the background; E2E_PID is its
# process, its output goes to OV_TEST_OUTPUT/<scenario>/<program>-<n>.log. With E2E_FILE_LIMIT
# set, the program writes no file larger than that many KiB.
e2e_start() {
  local program=$1 binary
  shift
  case "$program" in
    lirna) binary=$OV_E2E_LIRNA ;;
    rubrikant) binary=$OV_E2E_RUBRIKANT ;;
    *) e2e_fail "unknown program $program" ;;
  esac
  E2E_STARTS=$((E2E_STARTS + 1))
  if [ -n "${E2E_FILE_LIMIT:-}" ]; then
    # A disk that fills: no file the program writes grows past the limit (KiB); a write past it
    # fails as on a full disk instead of ending the program.
    (trap '' XFSZ; ulimit -f "$E2E_FILE_LIMIT"; exec "$binary" "$@") >"$E2E_OUT/$program-$E2E_STARTS.log" 2>&1 &
  else
    "$binary" "$@" >"$E2E_OUT/$program-$E2E_STARTS.log" 2>&1 &
  fi
  E2E_PID=$!
  E2E_PIDS+=("$E2E_PID")
  e2e_log "started $program ($E2E_PID) $*"
}

# e2e_wait_window REGEX [SECONDS]: waits until a visible window whose title matches REGEX is on
# the display, gives it the keyboard and sets E2E_WIN (also printed). Fails when the program
# started last ends first.
e2e_wait_window() {
  local pattern=$1 deadline=$((SECONDS + ${2:-30})) ids
  while ((SECONDS < deadline)); do
    ids=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null || true)
    if [ -n "$ids" ]; then
      E2E_WIN=$(echo "$ids" | tail -n 1)
      e2e_focus "$E2E_WIN"
      echo "$E2E_WIN"
      return 0
    fi
    if [ -n "$E2E_PID" ] && ! kill -0 "$E2E_PID" 2>/dev/null; then
      wait "$E2E_PID" && E2E_STATUS=0 || E2E_STATUS=$?
      e2e_fail "the program ended (status $E2E_STATUS) before a window \"$pattern\" showed"
    fi
    sleep 0.1
  done
  e2e_fail "no window \"$pattern\" within ${2:-30} s (windows: $(e2e_titles))"
}

# The titles of the visible windows, for messages.
e2e_titles() {
  local id
  for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null || true); do
    printf '"%s" ' "$(xdotool getwindowname "$id" 2>/dev/null || true)"
  done
}

# e2e_next_box REGEX [OTHER]: waits for a visible window whose title matches REGEX other than the
# window OTHER (a message box after the one answered, titled as the program alone), gives it
# the keyboard, sets E2E_WIN and prints it.
e2e_next_box() {
  local pattern=$1 other=${2:-} deadline=$((SECONDS + 30)) id
  while ((SECONDS < deadline)); do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | tail -n 1 || true)
    if [ -n "$id" ] && [ "$id" != "$other" ]; then
      E2E_WIN=$id
      e2e_focus "$id"
      echo "$id"
      return 0
    fi
    e2e_alive
    sleep 0.1
  done
  e2e_fail "no window \"$pattern\" but $other (windows: $(e2e_titles))"
}

# e2e_answer WINDOW KEY...: answers a message box (a window from e2e_next_box) with the keys and
# waits for it to close. A box just shown on a loaded machine may let its first key pass before it
# reads keys: while it stays open, the keys are pressed in it again.
e2e_answer() {
  local id=$1 try deadline
  shift
  for try in 1 2 3 4 5; do
    # A window that closed late, after the last look, takes no more keys: they would go to the
    # window below it.
    if ! xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$id"; then return 0; fi
    e2e_focus "$id"
    e2e_key "$@"
    deadline=$((SECONDS + 3))
    while ((SECONDS < deadline)); do
      if ! xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$id"; then return 0; fi
      sleep 0.1
    done
    e2e_log "the window $id is still open after $* (try $try)"
  done
  e2e_fail "the window $id did not close after $*"
}

# e2e_windows: the visible windows now, one a line, for e2e_wait_new_window.
e2e_windows() {
  xdotool search --onlyvisible --name '' 2>/dev/null | sort || true
}

# e2e_wait_new_window BEFORE [SECONDS]: waits for a visible window that the list BEFORE (from
# e2e_windows) lacks, such as a context menu, which has no title of its own, and prints it.
e2e_wait_new_window() {
  local before=$1 deadline=$((SECONDS + ${2:-30})) new
  while ((SECONDS < deadline)); do
    new=$(comm -13 <(echo "$before") <(e2e_windows) | tail -n 1)
    if [ -n "$new" ]; then
      echo "$new"
      return 0
    fi
    e2e_alive
    sleep 0.1
  done
  e2e_fail "no new window within ${2:-30} s (windows: $(e2e_titles))"
}

# e2e_wait_closed WINDOW [SECONDS]: waits until the window (from e2e_wait_new_window) is not shown.
e2e_wait_closed() {
  local deadline=$((SECONDS + ${2:-30}))
  while e2e_windows | grep -qx "$1"; do
    ((SECONDS < deadline)) || e2e_fail "the window $1 is still shown after ${2:-30} s"
    e2e_alive
    sleep 0.1
  done
}

# e2e_wait_gone REGEX [SECONDS]: waits until no visible window's title matches REGEX.
e2e_wait_gone() {
  local pattern=$1 deadline=$((SECONDS + ${2:-30}))
  while ((SECONDS < deadline)); do
    if [ -z "$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null || true)" ]; then return 0; fi
    sleep 0.1
  done
  e2e_fail "the window \"$pattern\" is still shown after ${2:-30} s"
}

# e2e_focus WINDOW: gives the window the keyboard (there is no window manager on the display).
# The wait for the focus is bounded: a window hidden meanwhile (a dialog closes by hiding) never
# takes it, and xdotool would wait for it for good.
e2e_focus() {
  timeout 20 xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1" 2>/dev/null || true
}

# e2e_key KEY...: presses keys (xdotool names: ctrl+s, Return, alt+p, F2) in the focused window.
e2e_key() {
  e2e_alive
  xdotool key --clearmodifiers --delay 60 "$@"
}

# e2e_type TEXT: types the text in the focused window. The Polish letters are on keys of their own
# (polish_keys.py), a capital with Shift.
e2e_type() {
  e2e_alive
  # xdotool reads the text in its own locale: the program's (which a scenario may take away) must
  # not decide whether the Polish letters can be typed.
  env -u LOCPATH LC_ALL=C.UTF-8 xdotool type --clearmodifiers --delay 40 -- "$1"
}

# e2e_click X Y [BUTTON]: clicks at X,Y inside E2E_WIN (button 1 left, 3 right).
e2e_click() {
  e2e_alive
  # xdotool's --sync waits for the pointer to move, and waits 15 s when it is already there.
  local X Y WIDTH HEIGHT SCREEN WINDOW at target
  eval "$(xdotool getwindowgeometry --shell "$E2E_WIN" | grep -E '^(X|Y)=')"
  target="$((X + $1)),$((Y + $2))"
  eval "$(xdotool getmouselocation --shell | grep -E '^(X|Y)=')"
  at="$X,$Y"
  if [ "$at" = "$target" ]; then
    xdotool click "${3:-1}"
  else
    xdotool mousemove --window "$E2E_WIN" --sync "$1" "$2" click "${3:-1}"
  fi
}

# e2e_cell_x COLUMN, e2e_cell_y ROW: where a fresh profile puts a cell of Rubrikant's first
# workbook window on the 1280 x 1024 display (columns 64 and rows 17 pixels apart), for e2e_click.
e2e_cell_x() { echo $((72 + ($1 - 1) * 64)); }
e2e_cell_y() { echo $((184 + ($1 - 1) * 17)); }

# e2e_wait_file PATH [SECONDS]: waits until the file exists and its size holds still.
e2e_wait_file() {
  local path=$1 deadline=$((SECONDS + ${2:-30})) size last=-1
  while ((SECONDS < deadline)); do
    if [ -s "$path" ]; then
      size=$(stat -c %s "$path")
      if [ "$size" = "$last" ]; then return 0; fi
      last=$size
    fi
    sleep 0.2
  done
  e2e_fail "no file $path within ${2:-30} s"
}

# e2e_wait_still [SECONDS]: waits until the display holds still, two pictures of it in a row alike
# (a step that shows no window of its own is painted), for up to 30 s.
e2e_wait_still() {
  local deadline=$((SECONDS + ${1:-30})) previous=$E2E_TMP/still-a.ppm current=$E2E_TMP/still-b.ppm
  "$OV_E2E_SHOT" "$previous" 2>/dev/null || true
  while ((SECONDS < deadline)); do
    e2e_alive
    "$OV_E2E_SHOT" "$current" 2>/dev/null || true
    if [ -s "$current" ] && cmp -s "$previous" "$current"; then return 0; fi
    mv -f "$current" "$previous" 2>/dev/null || true
  done
  e2e_fail "the display did not hold still within ${1:-30} s"
}

# e2e_alive: fails when the program started last has ended.
e2e_alive() {
  if [ -n "$E2E_PID" ] && ! kill -0 "$E2E_PID" 2>/dev/null; then
    wait "$E2E_PID" && E2E_STATUS=0 || E2E_STATUS=$?
    e2e_fail "the program ended unexpectedly (status $E2E_STATUS)"
  fi
}

# e2e_wait_exit [SECONDS]: waits for the program started last to end; E2E_STATUS is its status.
e2e_wait_exit() {
  local deadline=$((SECONDS + ${1:-30}))
  while kill -0 "$E2E_PID" 2>/dev/null; do
    if ((SECONDS >= deadline)); then e2e_fail "the program still runs after ${1:-30} s"; fi
    sleep 0.1
  done
  wait "$E2E_PID" && E2E_STATUS=0 || E2E_STATUS=$?
  e2e_log "the program ended with status $E2E_STATUS"
}

# e2e_quit KEY...: quits the program started last with the keys (Lirna alt+x, Rubrikant ctrl+q) and
# fails unless it ends, with status 0.
e2e_quit() {
  e2e_key "$@"
  e2e_wait_exit 30
  [ "$E2E_STATUS" = 0 ] || e2e_fail "the program ended with status $E2E_STATUS after $*"
}

# The identity of a file's present contents: a save writes a new file or new bytes.
e2e_file_stamp() {
  stat -c '%i.%.9Y.%s' "$1" 2>/dev/null || echo none
}

# e2e_save KEY FILE: presses the key that saves the document shown from FILE (ctrl+s) and waits
# until the file is written anew.
e2e_save() {
  local key=$1 path=$2 before deadline=$((SECONDS + 30))
  before=$(e2e_file_stamp "$path")
  e2e_key "$key"
  while [ "$(e2e_file_stamp "$path")" = "$before" ]; do
    ((SECONDS < deadline)) || e2e_fail "$key did not write $path"
    sleep 0.2
  done
  e2e_wait_file "$path"
}

# e2e_save_as KEY FILE: presses the key that opens the save dialog (ctrl+s on a new document),
# gives the file's whole path in "Zapisz jako" and waits for the file.
e2e_save_as() {
  local key=$1 path=$2
  e2e_key "$key"
  e2e_wait_window '^Zapisz jako$' 30 >/dev/null
  e2e_shot save-as
  e2e_key ctrl+a
  e2e_type "$path"
  e2e_key Return
  e2e_wait_file "$path"
}

# e2e_dump FILE: prints the canonical dump of a written file, read by the project's readers.
# A copy is kept beside the screenshots as <file name>.dump.
e2e_dump() {
  local kept
  kept=$E2E_OUT/$(basename "$1").dump
  QT_QPA_PLATFORM=offscreen "$OV_E2E_DUMP" "$1" >"$kept" || e2e_fail "$1 cannot be read back"
  cat "$kept"
}

# e2e_wait_dump FILE PATTERN: reads the file back until its dump holds a line matching the
# pattern (a save may still be under way), for up to 30 s; the last dump is left in $dump.
e2e_wait_dump() {
  for _ in $(seq 1 60); do
    dump=$(e2e_dump "$1" 2>/dev/null || true)
    grep -q -- "$2" <<<"$dump" && return 0
    sleep 0.5
  done
}

# e2e_dump_cell CELL: the line of $dump for the cell of the first sheet ("A1").
e2e_dump_cell() { grep -m1 "^0!$1: " <<<"$dump" || true; }

# e2e_expect TEXT NEEDLE MESSAGE: fails with the message when the text does not hold the needle.
e2e_expect() {
  if ! grep -qF -- "$2" <<<"$1"; then
    e2e_fail "$3 (\"$2\" not found)"
  fi
}
