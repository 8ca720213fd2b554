# How busy the CPUs are, for the scripts that pin a timed program to one
# (scripts/window-times); sourced, not run.
#
#   cpu_busy <seconds> <cpu>...
#
# prints one line "<cpu> <percent>" per CPU named (a number as taskset and
# /proc/stat count them): the share of the interval in which the kernel
# counted it running anything but its idle task (I/O wait counts as idle),
# from two readings of /proc/stat <seconds> apart. A CPU that /proc/stat
# does not list (offline, or no such number) prints no line. Two programs
# pinned to the same CPU take turns on it, so each one's times grow.
cpu_busy() {
  local seconds=$1
  shift
  local before after
  before=$(grep '^cpu[0-9]' /proc/stat) || return 1
  sleep "$seconds"
  after=$(grep '^cpu[0-9]' /proc/stat) || return 1
  # Fields after the name: user nice system idle iowait irq softirq steal
  # (guest and guest_nice are already counted in user and nice).
  printf '%s\n' "$before" "--" "$after" | awk -v wanted="$*" '
    BEGIN {n = split(wanted, list, " "); for (i = 1; i <= n; i++) want["cpu" list[i]] = list[i]}
    $1 == "--" {second = 1; next}
    !($1 in want) {next}
    {total = 0; for (f = 2; f <= 9 && f <= NF; f++) total += $f; idle = $5 + $6}
    !second {t0[$1] = total; i0[$1] = idle; next}
    ($1 in t0) {
      dt = total - t0[$1]; di = idle - i0[$1]
      busy[$1] = dt > 0 ? int(100 * (dt - di) / dt + 0.5) : 0
    }
    END {for (i = 1; i <= n; i++) if (("cpu" list[i]) in busy) print list[i], busy["cpu" list[i]]}'
}
