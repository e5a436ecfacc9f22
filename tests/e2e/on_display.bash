#!/usr/bin/env bash
# Runs one end-to-end scenario on a virtual X display of its own (xvfb-run). A scenario that loses
# its display (status 75: the display did not answer, or a program could not connect to it) met the
# machine, not the programs: it runs again from its start, on another display, up to three times.
# The display number is drawn at random, so that test runs started together look for displays
# apart; xvfb-run -a moves on from a number in use on this machine.
set -uo pipefail
scenario=$1
for attempt in 1 2 3; do
  server=$((1000 + RANDOM % 15000 * 2))
  xvfb-run -a -n "$server" -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$scenario"
  status=$?
  if [ "$status" != 75 ]; then exit "$status"; fi
  echo "e2e: the scenario lost its display (attempt $attempt of 3)" >&2
done
exit 1
