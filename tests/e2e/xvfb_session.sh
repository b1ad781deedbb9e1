# Shared by the real-window tests (sourced, not run): a scratch folder, a private Xvfb server
# on a display number the server picks itself, with no window manager, and pixel checks on
# screenshots. The server and any program started with `start_program` are stopped on exit,
# also on failure.

work=$(mktemp -d)
xvfb_pid=""
program_pid=""

session_cleanup() {
  [[ -n "$program_pid" ]] && kill "$program_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap session_cleanup EXIT

# Prints the program's output and errors (the files log and err in $work) and fails.
fail() {
  echo "FAIL: $*" >&2
  echo "--- program output" >&2
  cat "$work/log" >&2 2>/dev/null || true
  echo "--- program errors" >&2
  cat "$work/err" >&2 2>/dev/null || true
  exit 1
}

# Under AddressSanitizer, leaks are not checked in programs on a real display: what would be
# reported lies in the system's libraries (D-Bus, and the X11 modules SDL loads and unloads);
# our own code is leak-checked by the headless tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
  done
  [[ -s "$work/display" ]] || fail "Xvfb did not start: $(cat "$work/xvfb.err")"
  export DISPLAY=":$(head -n1 "$work/display")"
  unset WAYLAND_DISPLAY
  export SDL_VIDEODRIVER=x11
}

# Starts a program in the background with its output in $work/log and $work/err.
start_program() {
  "$@" >"$work/log" 2>"$work/err" &
  program_pid=$!
}

# Waits for the program started last and fails unless it ends with the given status.
expect_exit() {
  local status=0
  wait "$program_pid" || status=$?
  program_pid=""
  [[ $status -eq $1 ]] || fail "the program ended with status $status, expected $1"
}

screenshot() { import -window root "$work/shot.png"; }

# The colour of one pixel of the last screenshot as RRGGBB.
pixel() { convert "$work/shot.png" -format "%[hex:p{$1,$2}]" info: | tail -c 6; }

expect_pixel() {
  local got
  got=$(pixel "$1" "$2")
  [[ "$got" == "$3" ]] || fail "pixel ($1, $2) is $got, expected $3 ($4)"
}

# Takes screenshots until a pixel shows the expected colour (10 s at most), for a program that
# may still be working through the input it was sent.
wait_pixel() {
  for _ in $(seq 100); do
    screenshot
    [[ $(pixel "$1" "$2") == "$3" ]] && return 0
    sleep 0.1
  done
  expect_pixel "$@"
}

# Waits until a file exists (10 s at most).
wait_file() {
  for _ in $(seq 100); do
    [[ -f "$1" ]] && return 0
    sleep 0.1
  done
  fail "$1 did not appear"
}
