#!/usr/bin/env bash
# The offset mode: times the compiled kernel, the SSE routine and the floor
# at orders 8 and 10 with every function of theirs starting at 64m + K, for
# K = 0, 8, ..., 56 (cmake/codePlacement.cmake, ZELVIK_CODE_OFFSET), and
# writes the spread of each figure over the offsets to docs/bench-offsets.md
# (bench/studies/offsets/offsets.py). A difference between two routines or two builds that
# is smaller than this spread may be nothing but where the code fell.
#
#   bash bench/studies/offsets/offsets.sh              both programs, loop heads aligned as
#                                      configured by default, and unaligned
#   bash bench/studies/offsets/offsets.sh --report-only   the report from the last runs' JSON
#
# Environment:
#   ZELVIK_BENCH_CPU       the CPU the runs are pinned to (default the last
#                          one this process may run on; "none" leaves them
#                          unpinned)
#   ZELVIK_OFFSETS_PRESETS the programs (default "x64 x86")
#   ZELVIK_OFFSETS_ALIGNS  the ZELVIK_ALIGN_LOOPS settings to sweep (default
#                          "32 OFF": the build's and the one without loop
#                          alignment)
#   ZELVIK_OFFSETS_BUILD   the build trees and JSON, one tree per program
#                          (default build/offsets)
#   ZELVIK_OFFSETS_OUT     the report (default docs/bench-offsets.md)
#   ZELVIK_OFFSETS_JOBS    parallel build jobs (default all CPUs)
#   ZELVIK_OFFSETS_ROUNDS  timed runs of each build (default 5)
# Each tree is reconfigured per offset, so only the kernels' and the
# floor's objects rebuild; each build's program is kept under programs/,
# its runs' JSON under json/. docs/bench.md says how long it takes.
set -euo pipefail
cd "$(dirname "$0")/../../.."
root=${ZELVIK_OFFSETS_BUILD:-build/offsets}
report=${ZELVIK_OFFSETS_OUT:-docs/bench-offsets.md}
read -r -a presets <<<"${ZELVIK_OFFSETS_PRESETS:-x64 x86}"
read -r -a aligns <<<"${ZELVIK_OFFSETS_ALIGNS:-32 OFF}"
jobs=${ZELVIK_OFFSETS_JOBS:-$(nproc)}
rounds=${ZELVIK_OFFSETS_ROUNDS:-5}
offsets=(0 8 16 24 32 40 48 56)
# The timed routines' entries, each of which must start at 64m + K.
entries=(_ZN14compiledKernel15CalcDeterminantEPKfi AsmDeterminant AsmDeterminantCore _Z16FloorDeterminantPKfi)

# Fails unless every entry of the program starts K bytes past a 64-byte boundary.
check_placement() {
  local program=$1 offset=$2 symbol address
  for symbol in "${entries[@]}"; do
    address=$(nm "$program" | awk -v s="$symbol" '$3 == s { print $1 }')
    if [ -z "$address" ] || [ $((0x$address % 64)) -ne "$offset" ]; then
      echo "offsets.sh: $symbol at 0x${address:-?} in $program, not at 64m + $offset" >&2
      return 1
    fi
  done
}

if [ "${1:-}" != "--report-only" ]; then
  . scripts/packages.sh
  ensure_i386
  ensure_packages "${TEST_PACKAGES[@]}" "${TEST_PACKAGES_I386[@]}"
  . scripts/busyCpu.sh
  cpu=${ZELVIK_BENCH_CPU:-$(last_allowed_cpu)}
  pin=()
  [ "$cpu" != none ] && command -v taskset >/dev/null && pin=(taskset -c "$cpu")
  for preset in "${presets[@]}"; do
    tree=$root/$preset
    rm -rf "$tree/json" "$tree/programs"
    mkdir -p "$tree/json" "$tree/programs"
    # Every build first, so that no compiler runs beside the timing.
    for align in "${aligns[@]}"; do
      for offset in "${offsets[@]}"; do
        echo "=== $preset, loops $align, offset $offset: build"
        cmake --preset "$preset" -B "$tree" -DZELVIK_BENCH=ON -DZELVIK_BENCH_STUDIES=ON -DBUILD_TESTING=OFF \
          -DZELVIK_ALIGN_LOOPS="$align" -DZELVIK_CODE_OFFSET="$offset" >/dev/null
        cmake --build "$tree" -j"$jobs" --target zelvik-bench >/dev/null
        check_placement "$tree/bench/zelvik-bench" "$offset"
        cp "$tree/bench/zelvik-bench" "$tree/programs/loops$align-offset$offset"
      done
    done
    # The builds in turn, round after round: a burst of load on the machine
    # then slows one run of many builds, not every run of one.
    for round in $(seq "$rounds"); do
      echo "=== $preset, round $round of $rounds"
      for align in "${aligns[@]}"; do
        for offset in "${offsets[@]}"; do
          "${pin[@]}" "$tree/programs/loops$align-offset$offset" \
            --benchmark_filter='^(Compiled|Asm|Floor)/(8|10)$' --benchmark_repetitions=1 \
            --benchmark_min_time=0.1 --benchmark_format=console \
            --benchmark_out="$tree/json/loops$align-offset$offset-round$round.json" \
            --benchmark_out_format=json >/dev/null 2>>"$tree/json/runs.log"
        done
      done
    done
  done
fi

dirs=()
for preset in "${presets[@]}"; do dirs+=("$root/$preset/json"); done
mkdir -p "$(dirname "$report")"
/usr/bin/python3 bench/studies/offsets/offsets.py "${dirs[@]}" --out "$report"
echo "Wrote $report"
