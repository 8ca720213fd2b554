# Driving a built program's real window on a virtual X screen, for the
# scripts that time it or take its picture (scripts/window-times,
# scripts/screenshot); sourced, not run. Needs xdotool and xclip.
#
#   window_pin <command>
#       sets pin (an array: the taskset prefix, empty for "none") and cpu
#       from ZELVIK_CPU (default the last CPU of this process's affinity set,
#       as bench/run.sh's; a list as taskset -c takes it); samples that CPU
#       for a second and warns, naming the idlest CPU, when something else
#       keeps it busy (scripts/busyCpu.sh).
#       <command> is how the user ran the script, for the warning.
#   find_window
#       waits for the program's window and sets window (its X id).
#   click_at <x> <y> [xdotool click options]
#       a click at a point of the window's client area, in the stored layout:
#       the order box (120,16 65x23), GO (704,400 75x25), Clear (32,398
#       75x25), the pane (24,48 776x344).
#   start_run <order>
#       types the order into its box and clicks GO.
#   pane_text <seconds>
#       prints the pane's text once the window handles input again, that is
#       once the run's handler has returned; fails after <seconds>. Leaves the
#       pane's text selected.
#   pane_times <order>
#       reads a pane's text on stdin and prints the run's two elapsed times,
#       "<Korvane ms> <ASM ms>" (a decimal comma read as a point); fails with
#       a message when the pane's run is not of <order> or lacks either time.

window_pin() {
  . scripts/busyCpu.sh
  cpu=${ZELVIK_CPU:-$(last_allowed_cpu)}
  [[ $cpu == none || $cpu =~ ^[0-9]+(-[0-9]+)?(,[0-9]+(-[0-9]+)?)*$ ]] ||
    { echo "ZELVIK_CPU is a CPU list as taskset -c takes it (e.g. 3 or 2,5-7) or none, not '$cpu'" >&2; exit 2; }
  pin=()
  [ "$cpu" != none ] || return 0
  pin=(taskset -c "$cpu")
  # Another program on the pinned CPU (bench/run.sh pins to the last one
  # too) takes turns with this one and inflates every time: said first.
  warn_if_cpu_busy ZELVIK_CPU "$cpu" "$1"
}

find_window() {
  window=
  for _ in $(seq 120); do
    window=$(xdotool search --onlyvisible --name '^Zelvik' 2>/dev/null | head -n 1) && [ -n "$window" ] && return 0
    sleep 0.5
  done
  echo "no Zelvik window came up" >&2
  return 1
}

click_at() { xdotool mousemove --window "$window" "$1" "$2" click "${@:3}" 1; }

start_run() {
  click_at 150 27 --repeat 3; xdotool key ctrl+a type "$1"
  click_at 740 412
}

# The clipboard is first given a marker text, owned by an xclip of ours; the
# window takes it over only when it handles the copy keys, which it does once
# the run's handler has returned: until then the marker is read back.
pane_text() {
  local token=zelvik-pending-$RANDOM text deadline=$((SECONDS + $1))
  kill "${marker:-}" 2>/dev/null || true
  printf %s "$token" | xclip -selection clipboard -quiet >/dev/null 2>&1 & marker=$!
  sleep 0.2
  click_at 400 200; xdotool key ctrl+a ctrl+c
  while [ $SECONDS -lt $deadline ]; do
    text=$(timeout 10 xclip -o -selection clipboard 2>/dev/null) || text=$token
    [ "$text" != "$token" ] && { printf '%s\n' "$text"; return 0; }
    sleep 0.2
  done
  echo "no answer from the window within $1 s" >&2; return 1
}

pane_times() {
  local text ran
  text=$(cat)
  # The run's first line, "<n>x<n> Matrix": the order the window ran.
  ran=$(grep -m 1 -E '^[0-9]+x[0-9]+ Matrix$' <<<"$text" || true)
  [ "$ran" = "$1x$1 Matrix" ] || { echo "the window ran '$ran', not order $1" >&2; return 1; }
  # Each kernel's time is the line after its determinant.
  tr , . <<<"$text" | awk '/using Korvane is/ {k = 1; next} /using ASM is/ {a = 1; next}
    k && /^Elapsed time: / {korvane = $3; k = 0} a && /^Elapsed time: / {asm = $3; a = 0}
    END {if (korvane == "" || asm == "") exit 1; print korvane, asm}' ||
    { echo "no two elapsed times in the pane after order $1:" >&2; printf '%s\n' "$text" >&2; return 1; }
}
