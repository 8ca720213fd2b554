# How busy the CPUs are, for the scripts that pin a timed program to one
# (scripts/window-times, bench/run.sh); sourced, not run. Two programs pinned
# to the same CPU take turns on it, so each one's times grow.
#
#   cpu_busy <seconds> <cpu>...
#
# prints one line "<cpu> <percent>" per CPU named (a number as taskset and
# /proc/stat count them): the share of the interval in which the kernel
# counted it running anything but its idle task (I/O wait counts as idle),
# from two readings of /proc/stat <seconds> apart. A CPU that /proc/stat
# does not list (offline, or no such number) prints no line.
#
#   warn_if_cpu_busy <variable> <cpus> <command>
#
# samples every CPU over a second and, when one of <cpus> (a list as
# taskset -c takes it) was busy, warns on stderr and names the idlest CPU
# this process may run on, to choose with <variable>=N before <command>. It
# never stops the caller.
#
#   last_allowed_cpu
#
# prints the highest-numbered CPU of this process's own affinity set (what
# taskset -c gave it, or every CPU): the default CPU to pin a timed program
# to, inside the set the caller was given.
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

# The CPUs this process may run on, as numbers: "2 5 6 7".
allowed_cpus() {
  cpu_numbers "$(awk '/^Cpus_allowed_list:/ {print $2}' /proc/self/status)"
}

last_allowed_cpu() {
  local cpus
  cpus=$(allowed_cpus)
  echo "${cpus##* }"
}

# A CPU list as taskset -c takes it ("2,5-7") as numbers: "2 5 6 7".
cpu_numbers() {
  local part numbers=()
  for part in ${1//,/ }; do
    case "$part" in
      *-*) numbers+=($(seq "${part%-*}" "${part#*-}")) ;;
      *) numbers+=("$part") ;;
    esac
  done
  echo "${numbers[*]}"
}

warn_if_cpu_busy() {
  local variable=$1 cpus=$2 command=$3
  # Busy above this share of the second, a CPU disturbs a timed program.
  local threshold=10
  local pinned allowed n busy idlest= idlest_busy=101 warned=
  pinned=" $(cpu_numbers "$cpus") "
  allowed=" $(allowed_cpus) "
  while read -r n busy; do
    if [[ $pinned == *" $n "* ]]; then
      [ "$busy" -ge "$threshold" ] && warned+="${warned:+, }CPU $n was $busy % busy"
    elif [[ $allowed == *" $n "* ]] && [ "$busy" -lt "$idlest_busy" ]; then
      idlest=$n idlest_busy=$busy
    fi
  done < <(cpu_busy 1 $(seq 0 $(($(nproc --all) - 1))))
  [ -n "$warned" ] || return 0
  {
    echo "warning: the timed program is pinned to CPU $cpus, and over the last second $warned:" \
      "another program there takes turns with it and lengthens every time it measures."
    if [ -n "$idlest" ] && [ "$idlest_busy" -lt "$threshold" ]; then
      echo "  Choose another CPU: $variable=$idlest $command (CPU $idlest was $idlest_busy % busy)," \
        "or leave it unpinned with $variable=none."
    else
      echo "  Every other CPU was busy too: run it once the other work is done" \
        "($variable=<n> picks the CPU, $variable=none leaves it unpinned)."
    fi
  } >&2
}
