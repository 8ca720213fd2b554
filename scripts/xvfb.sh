# A virtual X screen for the scripts that drive the real window
# (scripts/window-times, scripts/screenshot); sourced, not run.
#
#   start_xvfb <folder>
#
# starts Xvfb (1280x800, 24 bits, no TCP) on a display number that Xvfb
# itself finds free (-displayfd: it skips every number whose socket or lock
# file another server holds, and writes the one it took once it accepts
# connections), and sets xvfb (its process id) and DISPLAY. Its output goes
# to <folder>/xvfb.log, which is printed if it does not come up.
start_xvfb() {
  local folder=$1 number=
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do
    # A whole line only: read fails until its newline is written.
    IFS= read -r number <"$folder/display" 2>/dev/null || number=
    [ -n "$number" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  [[ $number =~ ^[0-9]+$ ]] || {
    echo "Xvfb did not come up:" >&2; cat "$folder/xvfb.log" >&2; return 1; }
  export DISPLAY=:$number
}
