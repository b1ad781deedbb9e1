#!/usr/bin/env bash
# The real-window test: runs the probe program on the SDL2 back end inside a private Xvfb
# server (on a display number the server picks itself, with no window manager), drives it with
# xdotool, checks what its window procedure logged and the pixels of a screenshot, and stops
# the server again, also on failure.
# Usage: xvfb_test.sh PROBE
set -euo pipefail

probe=$1
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/xvfb_session.sh"

# Waits until the probe's output has a line matching the pattern (10 s at most).
wait_for() {
  for _ in $(seq 100); do
    grep -qE "$1" "$work/log" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "the probe never wrote a line matching: $1"
}

# Waits until the probe's output has count lines matching the pattern (10 s at most).
wait_for_count() {
  for _ in $(seq 100); do
    [[ $(grep -cE "$1" "$work/log" 2>/dev/null || true) -ge $2 ]] && return 0
    sleep 0.1
  done
  fail "the probe never wrote $2 lines matching: $1"
}

expect_line() { grep -qxE "$1" "$work/log" || fail "no line matching: $1"; }

# With no display the program says so and ends with status 1.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$probe" >"$work/log" 2>"$work/err" ||
  status=$?
[[ $status -eq 1 ]] || fail "without a display the exit status is $status, expected 1"
grep -q "no display" "$work/err" || fail "without a display nothing clear was said"

start_xvfb

start_program "$probe"
wait_for '^ready '
read -r _ ox oy width height < <(grep -m1 '^ready ' "$work/log")
[[ $width -ge 800 && $height -ge 600 ]] || fail "client area ${width}x${height} is below 800x600"
window=$(xdotool search --name '^Probe window$' | head -n1)
[[ -n "$window" ]] || fail "no window named Probe window"
xdotool windowfocus --sync "$window"

# Key-downs with automatic repeats, then the key-up.
xdotool keydown a
sleep 1.2
xdotool keyup a
wait_for '^keyup 65$'
expect_line 'keydown 65 previous 0'
repeats=$(grep -c '^keydown 65 previous 1$' "$work/log" || true)
[[ $repeats -ge 1 ]] || fail "no automatic repeats arrived for a held key"

# The right Control key arrives as the generic Control code.
xdotool key Control_R
wait_for '^keyup 17$'
expect_line 'keydown 17 previous 0'

# Both mouse buttons, at client positions below the menu bar.
xdotool mousemove $((ox + 100)) $((oy + 150)) click 1
wait_for '^lbutton '
expect_line 'lbutton 100 150 cursor 100 150'
xdotool mousemove $((ox + 300)) $((oy + 5)) click 3
wait_for '^rbutton '
expect_line 'rbutton 300 5 cursor 300 5'

# A pick from the menu bar: the "Probe" title, then its first item, "Mark".
xdotool mousemove $((ox + 10)) $((oy - 10)) click 1
wait_for '^menu press$'
xdotool mousemove $((ox + 30)) $((oy + 12)) click 1
wait_for '^command 301$'
wait_for '^painted 2$'
[[ $(grep -c '^lbutton ' "$work/log") -eq 1 ]] || fail "a press on the menu reached the client"

# The screenshot shows what was painted, in exact colours.
sleep 0.3
screenshot
expect_pixel $((ox + 100)) $((oy + 52)) 0000FF "the pen of COLORREF 0x00FF0000"
expect_pixel $((ox + 100)) $((oy + 72)) 00FF00 "the pen of COLORREF 0x0000FF00"
expect_pixel $((ox + 30)) $((oy + 100)) 000000 "the black square"
expect_pixel $((ox + 400)) $((oy + 300)) FFFFFF "the white background"
expect_pixel $((ox + 20)) $((oy + 49)) FFFFFF "above the first line"
expect_pixel $((ox + 220)) $((oy + 52)) FFFFFF "a line's end point"
expect_pixel $((ox + 600)) $((oy - 10)) C0C0C0 "the menu bar"

# The releases of presses on the menu bar reach no window but still count: no button reads
# held afterwards; a middle press there reads as the middle button.
xdotool key b
wait_for '^key b buttons '
expect_line 'key b buttons 0 0 0'
xdotool mousemove $((ox + 600)) $((oy - 10)) click 2
wait_for '^middle menu press buttons '
expect_line 'middle menu press buttons 0 0 1'
xdotool key b
wait_for_count '^key b buttons ' 2
[[ $(grep '^key b buttons ' "$work/log" | tail -n1) == 'key b buttons 0 0 0' ]] ||
  fail "a button reads held after a middle press on the menu bar"

# A modal dialog, opened with no window manager running, closes with Enter.
xdotool key d
wait_for '^dialog open$'
sleep 0.3
xdotool key Return
wait_for '^dialog result 1$'

# Again with the focus moved back to the main window, as where a new window does not take it:
# Enter still reaches the dialog.
xdotool key d
wait_for_count '^dialog open$' 2
xdotool windowfocus --sync "$window"
xdotool key Return
wait_for_count '^dialog result 1$' 2

# Escape destroys the window; the program ends with WinMain's result.
xdotool key Escape
expect_exit 0
expect_line 'exit 0'
echo "window_xvfb_test: all checks passed"
