#!/usr/bin/env bash
# Runs one end-to-end scenario on a virtual X display of its own (xvfb-run). A scenario that loses
# its display (status 75: the display did not answer, or a program could not connect to it) met the
# machine, not the programs: it runs again from its start, on another display, up to three times.
# So does one whose xvfb-run failed to clean up after it (status 5), which hides the scenario's own.
# A lost attempt's output stays beside the next one's, in <scenario>.attempt-N, with the display
# server's messages.
#
# The display runs with -noreset: an X server resets when its last program leaves it, and a program
# starting meanwhile (a scenario starts its programs one after another) could not reach it; the
# reset would also take back the keyboard the driver sets up. The authority file lives in a folder
# of the scenario's own, which xvfb-run does not have to make and remove (a removal that failed
# ended a passed scenario with status 5).
# The display number is drawn at random, so that test runs started together look for displays
# apart; xvfb-run -a moves on from a number in use on this machine.
set -uo pipefail
scenario=$1
name=${OV_E2E_NAME:?run the scenario through CTest (ctest -L e2e)}
out=${OV_TEST_OUTPUT:?run the scenario through CTest (ctest -L e2e)}/$name
rm -rf "$out" "$out".attempt-*
own=$(mktemp -d "${TMPDIR:-/tmp}/ov-e2e-display-$name.XXXXXX") || exit 1
trap 'rm -rf "$own"' EXIT
for attempt in 1 2 3; do
  server=$((1000 + RANDOM % 15000 * 2))
  : >"$own/Xauthority"
  xvfb-run -a -n "$server" -f "$own/Xauthority" -e "$own/xvfb.log" \
    -s "-noreset -screen 0 1280x1024x24 -nolisten tcp" bash "$scenario"
  status=$?
  case "$status" in
    75) reason="the scenario lost its display" ;;
    5) reason="xvfb-run failed to clean up after the scenario (status 5)" ;;
    *) exit "$status" ;;
  esac
  echo "e2e: $reason (attempt $attempt of 3; its output is in $out.attempt-$attempt)" >&2
  mkdir -p "$out"
  mv "$own/xvfb.log" "$out/" 2>/dev/null
  mv "$out" "$out.attempt-$attempt"
done
exit 1
