#!/usr/bin/env bash
# Builds zelvik-bench for both programs (presets x64 and x86), runs each with
# JSON output, counts each routine's instructions under callgrind, and writes
# docs/bench-leaf.png, docs/bench-table.md, docs/bench-variants.png,
# docs/bench-variants.md (the compiled kernel from other compilers and flags),
# docs/bench-overheads.md, docs/bench-lu.md and docs/bench-instructions.md
# from the two runs.
#
#   bash bench/run.sh [zelvik-bench flags...]   e.g. --zelvik_order13
#   bash bench/run.sh --plot-only               redraw from the last runs' JSON
#   bash bench/run.sh --instructions [...]      the instruction counts alone
#                                               (bench/instructions.sh), to
#                                               build/bench/instructions.md;
#                                               docs/ is left to a full run
#   bash bench/run.sh --offsets                 each kernel at eight code
#                                               offsets (bench/offsets.sh)
#
# ZELVIK_BENCH_CPU: the CPU the runs are pinned to with taskset (default the
# last one; "none" leaves them unpinned); the script warns when other work
# keeps it busy (bench/busyCpu.sh). The JSON goes to build/bench/.
# A full run takes about 26 minutes here (both programs and the counts).
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/busyCpu.sh
out=build/bench
mkdir -p "$out" docs

case "${1:-}" in
  --instructions) shift; exec bash bench/instructions.sh --json-dir "$out" --out "$out/instructions.md" "$@" ;;
  --offsets) shift; exec bash bench/offsets.sh "$@" ;;
esac

if [ "${1:-}" != "--plot-only" ]; then
  . scripts/packages.sh
  ensure_i386
  ensure_packages "${TEST_PACKAGES[@]}" "${TEST_PACKAGES_I386[@]}" python3-matplotlib
  cpu=${ZELVIK_BENCH_CPU:-$(($(nproc) - 1))}
  pin=()
  [ "$cpu" != none ] && command -v taskset >/dev/null && pin=(taskset -c "$cpu")
  for preset in x64 x86; do
    cmake --preset "$preset" -DZELVIK_BENCH=ON >/dev/null
    cmake --build --preset "$preset" -j"$(nproc)" --target zelvik-bench
  done
  # One program after the other, so that neither disturbs the other.
  for preset in x64 x86; do
    [ ${#pin[@]} -eq 0 ] || warn_if_cpu_busy "$cpu"
    echo "=== zelvik-bench, $preset"
    "${pin[@]}" "build/$preset/bench/zelvik-bench" --benchmark_out="$out/zelvik-$preset.json" \
      --benchmark_out_format=json "$@"
  done
  # After the timed runs, so that the counts' builds do not disturb them.
  bash bench/instructions.sh --json-dir "$out" --out docs/bench-instructions.md
fi

for file in "$out/zelvik-x64.json" "$out/zelvik-x86.json"; do
  [ -f "$file" ] || { echo "bench/run.sh: no $file to draw from: a full run writes it (bash bench/run.sh," \
    "about 26 minutes here)" >&2; exit 1; }
done
/usr/bin/python3 bench/plot.py "$out/zelvik-x64.json" "$out/zelvik-x86.json" \
  --png docs/bench-leaf.png --table docs/bench-table.md \
  --variants-png docs/bench-variants.png --variants-table docs/bench-variants.md
/usr/bin/python3 bench/overheads.py "$out/zelvik-x64.json" "$out/zelvik-x86.json" | tee docs/bench-overheads.md
/usr/bin/python3 bench/luTable.py "$out/zelvik-x64.json" "$out/zelvik-x86.json" | tee docs/bench-lu.md
echo "Wrote docs/bench-leaf.png, docs/bench-table.md, docs/bench-variants.png, docs/bench-variants.md," \
  "docs/bench-overheads.md and docs/bench-lu.md"
