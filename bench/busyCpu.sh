# Sourced by bench/run.sh: warn_if_cpu_busy CPU samples how busy each CPU is
# over a second (/proc/stat) and, if CPU had other work for more than a tenth
# of it, warns on stderr and names the idlest CPU to pin to instead. It never
# stops the run.

# The share of each CPU's time, in per cent, spent on other than idling
# (and waiting for I/O) between two readings of /proc/stat a second apart:
# lines "N PERCENT".
cpu_busy_percent() {
  { grep '^cpu[0-9]' /proc/stat; sleep 1; echo; grep '^cpu[0-9]' /proc/stat; } | awk '
    # user, nice, system, idle, iowait, irq, softirq, steal (guest time is in user and nice)
    function busy() { return $2 + $3 + $4 + $7 + $8 + $9 }
    $0 == "" { after = 1; next }
    !after { before[$1] = busy(); beforeTotal[$1] = busy() + $5 + $6; next }
    { d = busy() - before[$1]; t = busy() + $5 + $6 - beforeTotal[$1]
      printf "%s %d\n", substr($1, 4), (t > 0 ? 100 * d / t + 0.5 : 0) }'
}

# warn_if_cpu_busy CPU [COMMAND]: COMMAND is how the user ran the bench, for
# the warning's example.
warn_if_cpu_busy() {
  local cpu=$1 command=${2:-bash bench/run.sh} busy idlest
  local -a sample
  mapfile -t sample < <(cpu_busy_percent)
  busy=$(printf '%s\n' "${sample[@]}" | awk -v cpu="$cpu" '$1 == cpu { print $2 }')
  [ -n "$busy" ] && [ "$busy" -gt 10 ] || return 0
  # The idlest of the CPUs this process may run on (as nproc counts them).
  idlest=$(printf '%s\n' "${sample[@]}" | awk -v allowed="$(awk '/^Cpus_allowed_list:/ { print $2 }' /proc/self/status)" '
    BEGIN { n = split(allowed, ranges, ","); for (i = 1; i <= n; ++i) {
              m = split(ranges[i], ends, "-"); for (c = ends[1]; c <= ends[m]; ++c) ok[c] = 1 } }
    ok[$1]' | sort -k2,2n -k1,1nr | awk 'NR == 1 { print $1 }')
  {
    echo "bench/run.sh: warning: CPU $cpu, which the runs are pinned to, was $busy % busy with other work over the"
    echo "  last second, which will disturb their figures. Choose another CPU with ZELVIK_BENCH_CPU=N (CPU $idlest"
    echo "  was the idlest: ZELVIK_BENCH_CPU=$idlest $command), or leave the runs unpinned with ZELVIK_BENCH_CPU=none."
  } >&2
}
