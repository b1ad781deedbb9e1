#!/usr/bin/env bash
# The editor in a real window: started in an empty folder inside a private Xvfb server, driven
# with xdotool like a user, its saved files checked byte for byte, its screen checked pixel by
# pixel, then started again to load the scene back.
# Usage: editor_xvfb_test.sh QUORVANE
set -euo pipefail

program=$(realpath "$1")
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_session.sh"
scene="$work/scene"
mkdir "$scene"

# Starts the editor in the scene folder and finds its client area on the screen (ox, oy).
start_editor() {
  (cd "$scene" && exec "$program") >"$work/log" 2>"$work/err" &
  program_pid=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Quorvane v\.3$' 2>/dev/null | head -n1 || true)
    [[ -n "$window" ]] && break
    sleep 0.1
  done
  [[ -n "$window" ]] || fail "no window titled Quorvane v.3"
  xdotool windowfocus --sync "$window"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  ox=$X
  oy=$((Y + 24))  # the client area starts below the menu bar
  sleep 0.3
}

click() {  # x y button, in client coordinates
  xdotool mousemove $((ox + $1)) $((oy + $2)) click "$3"
  sleep 0.15
}

key() {
  xdotool key "$1"
  sleep 0.2
}

hex() { od -An -v -tx1 "$1" | tr -d ' \n'; }

start_xvfb
start_editor

# Two waypoints, a wall between them, a third waypoint that sees both.
click 100 100 1
click 300 100 1
key o
click 200 50 1
click 200 150 1
key p
click 200 300 1
# Start near the first waypoint, goal near the second: the route goes round the wall.
key s
click 104 97 1
click 296 104 1
key w

# Hand-computed files. Every link cost is the float nearest sqrt(50000), 0x435F9B57.
expected_graph="03000000"
expected_graph+="00000000""0000c842""00000000""0000c842""01000000""02000000""579b5f43"
expected_graph+="01000000""00009643""00000000""0000c842""01000000""02000000""579b5f43"
expected_graph+="02000000""00004843""00000000""00009643""02000000""00000000""579b5f43"
expected_graph+="01000000""579b5f43"
expected_obstacles="01000000""c8000000""32000000""c8000000""96000000"
wait_file "$scene/obs.dat"  # written after path.dat
[[ $(hex "$scene/path.dat") == "$expected_graph" ]] ||
  fail "path.dat is $(hex "$scene/path.dat"), expected $expected_graph"
[[ $(hex "$scene/obs.dat") == "$expected_obstacles" ]] ||
  fail "obs.dat is $(hex "$scene/obs.dat"), expected $expected_obstacles"

wait_pixel $((ox + 150)) $((oy + 200)) 0000FF "the route from the start to the third waypoint"
expect_pixel $((ox + 250)) $((oy + 200)) 0000FF "the route from the third waypoint to the goal"
expect_pixel $((ox + 200)) $((oy + 100)) 00FF00 "the wall"
expect_pixel $((ox + 99)) $((oy + 99)) 000000 "the start's square"
expect_pixel $((ox + 150)) $((oy + 100)) FFFFFF "no link across the wall"
expect_pixel $((ox + 500)) $((oy + 400)) FFFFFF "the background"

# An open menu takes the keys until it closes: with File open, o leaves the mode alone and
# Escape closes the menu, so the click after it adds a waypoint in point mode (where o would
# have begun an obstacle, which draws nothing). A click outside an open menu closes it and adds
# nothing.
key p
xdotool mousemove $((ox + 10)) $((oy - 12)) click 1
wait_pixel $((ox + 2)) $((oy - 22)) 000000 "the File title, open"
key o
key Escape
wait_pixel $((ox + 2)) $((oy - 22)) C0C0C0 "the File title, closed by Escape"
click 500 400 1
wait_pixel $((ox + 500)) $((oy + 400)) 000000 "a waypoint: o went to the menu, not to the editor"
xdotool mousemove $((ox + 10)) $((oy - 12)) click 1
wait_pixel $((ox + 2)) $((oy - 22)) 000000 "the File title, open again"
click 600 450 1
wait_pixel $((ox + 2)) $((oy - 22)) C0C0C0 "the File title, closed by the click outside"
expect_pixel $((ox + 600)) $((oy + 450)) FFFFFF "no waypoint where the menu was closed"

key ctrl+q
expect_exit 0

# Started again, E brings the scene back: links as saved, the wall, no route until a search.
start_editor
key e
wait_pixel $((ox + 150)) $((oy + 200)) 000000 "the loaded link to the third waypoint"
expect_pixel $((ox + 200)) $((oy + 100)) 00FF00 "the loaded wall"
expect_pixel $((ox + 150)) $((oy + 100)) FFFFFF "no link across the wall"
key s
click 100 100 1
click 300 100 1
wait_pixel $((ox + 250)) $((oy + 200)) 0000FF "the route found again"
key ctrl+q
expect_exit 0
echo "editor_xvfb_test: all checks passed"
