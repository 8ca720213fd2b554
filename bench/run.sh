#!/usr/bin/env bash
# Builds zelvik-bench for both programs (presets x64 and x86), runs each with
# JSON output, counts each routine's instructions under callgrind, and writes
# docs/bench-leaf.png, docs/bench-table.md, docs/bench-variants.png,
# docs/bench-variants.md (the compiled kernel from other compilers and flags),
# docs/bench-overheads.md, docs/bench-lu.md and docs/bench-instructions.md
# from the two runs; then prints the headline table (bench/headline.py).
# Each program's run ends with its answer (ASM's time over Korvane's) and
# each kernel's parts (bench/parts/split.h).
#
#   bash bench/run.sh [zelvik-bench flags...]   e.g. --zelvik_order13
#   bash bench/run.sh --quick [flags...]        the answer alone: both kernels,
#                                               the floor, the limit and the
#                                               parts' variants at orders 8 to
#                                               12, shorter repetitions; JSON
#                                               to build/bench/quick-*.json and
#                                               the two programs' summaries to
#                                               build/bench/quick-summary.json;
#                                               docs/ is left to a full run
#   bash bench/run.sh --plot-only               redraw from the last runs' JSON
#   bash bench/run.sh --instructions [...]      the instruction counts alone
#                                               (bench/studies/instructions/instructions.sh), to
#                                               build/bench/instructions.md;
#                                               docs/ is left to a full run
#   bash bench/run.sh --offsets                 each kernel at eight code
#                                               offsets (bench/studies/offsets/offsets.sh)
#   bash bench/run.sh --help                    this usage
#
# The flags passed on are zelvik-bench's own: --benchmark_* and
# --zelvik_order13; anything else is refused before anything is installed or
# built.
# ZELVIK_BENCH_CPU: the CPU the runs are pinned to with taskset (default the
# last one of this process's affinity set; "none" leaves them unpinned); the
# script warns when other work keeps it busy (scripts/busyCpu.sh). The JSON
# goes to build/bench/. docs/bench.md says how long each mode takes.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  cat <<'USAGE'
usage: bash bench/run.sh [--quick | --plot-only | --instructions | --offsets | --help] [zelvik-bench flags...]

  (no mode)       the full run, about 36 minutes here pinned to one CPU with the bench
                  built (a first run builds it, and the instruction counts' four trees,
                  before): installs what is missing (the
                  build and test packages, Google Benchmark for both programs, Eigen,
                  Clang 14 and 16, matplotlib, valgrind), builds zelvik-bench for x64
                  and x86, runs both, counts the instructions, and rewrites
                  docs/bench-leaf.png, docs/bench-table.md, docs/bench-variants.png,
                  docs/bench-variants.md, docs/bench-overheads.md, docs/bench-lu.md
                  and docs/bench-instructions.md
  --quick         the answer and each kernel's parts, within about three minutes
                  with the bench built: writes build/bench/ only (quick-*.json,
                  quick-summary.json), installs what the build needs if missing
  --plot-only     redraws docs/' plots and tables from the last full run's JSON
  --instructions  the instruction counts alone, to build/bench/instructions.md
  --offsets       each kernel at eight code offsets (bench/studies/offsets/)
  --help          this text

zelvik-bench flags: --benchmark_* (Google Benchmark's) and --zelvik_order13.
ZELVIK_BENCH_CPU=<n> pins the runs to CPU n (default: the last CPU this
process may run on), ZELVIK_BENCH_CPU=none leaves them unpinned.
USAGE
}

invocation="bash bench/run.sh${1:+ $1}"
mode=full
case "${1:-}" in
  --help | -h) usage; exit 0 ;;
  --instructions) shift; exec bash bench/studies/instructions/instructions.sh --json-dir build/bench \
                    --out build/bench/instructions.md "$@" ;;
  --offsets) shift; exec bash bench/studies/offsets/offsets.sh "$@" ;;
  --quick) mode=quick; shift ;;
  --plot-only) mode=plot; shift ;;
esac
# What is passed on must be zelvik-bench's: refused here, before anything is
# installed or built.
for flag in "$@"; do
  case "$flag" in
    --benchmark_* | --zelvik_order13) ;;
    *) echo "bench/run.sh: unknown argument '$flag'" >&2; usage >&2; exit 2 ;;
  esac
done
[ "$mode" != plot ] || [ $# -eq 0 ] || { echo "bench/run.sh: --plot-only takes no flags" >&2; exit 2; }

. scripts/busyCpu.sh
out=build/bench
mkdir -p "$out"

# What each mode runs (flags given after these override them) and where its
# JSON goes: the quick run's apart, so that --plot-only never draws docs/
# from it.
case $mode in
  quick) flags=('--benchmark_filter=^(Compiled|Asm|Floor)/(8|9|10|11|12)$|^(Compiled|Asm)(BareHeap|Spaced|Pieces|NoLeaf|CallsOnly)/(8|9|10|11|12)$|^Limit$|^(Compiled|Asm)Leaves$'
               --benchmark_min_time=0.1)
         json=("$out/quick-zelvik-x64.json" "$out/quick-zelvik-x86.json") ;;
  *) flags=()
     json=("$out/zelvik-x64.json" "$out/zelvik-x86.json") ;;
esac

if [ "$mode" != plot ]; then
  . scripts/packages.sh
  ensure_i386
  if [ "$mode" = full ]; then
    ensure_packages "${TEST_PACKAGES[@]}" "${TEST_PACKAGES_I386[@]}" python3-matplotlib
  else
    ensure_packages "${TEST_PACKAGES[@]}" "${TEST_PACKAGES_I386[@]}"
  fi
  cpu=${ZELVIK_BENCH_CPU:-$(last_allowed_cpu)}
  pin=()
  [ "$cpu" != none ] && command -v taskset >/dev/null && pin=(taskset -c "$cpu")
  for preset in x64 x86; do
    cmake --preset "$preset" -DZELVIK_BENCH=ON -DZELVIK_BENCH_STUDIES=ON >/dev/null
    cmake --build --preset "$preset" -j"$(nproc)" --target zelvik-bench
  done
  [ "$mode" = quick ] && echo "=== A quick run: both kernels, the floor, the limit and the parts' variants at orders" \
    "8 to 12; the reference figures are a full run's (bash bench/run.sh, about 36 minutes here)"
  # One program after the other, so that neither disturbs the other.
  for preset in x64 x86; do
    [ ${#pin[@]} -eq 0 ] || warn_if_cpu_busy ZELVIK_BENCH_CPU "$cpu" "$invocation"
    echo "=== zelvik-bench, $preset"
    [ $preset = x64 ] && to=${json[0]} || to=${json[1]}
    "${pin[@]}" "build/$preset/bench/zelvik-bench" --benchmark_out="$to" --benchmark_out_format=json \
      --zelvik_summary="${to%.json}-summary.json" "${flags[@]}" "$@"
  done
  if [ "$mode" = quick ]; then
    # The two programs' summaries, as each bench wrote it, in one file.
    /usr/bin/python3 - "$out/quick-summary.json" "${json[0]%.json}-summary.json" "${json[1]%.json}-summary.json" <<'MERGE'
import json, sys
merged = {}
for path in sys.argv[2:]:
    with open(path, encoding="utf-8") as f:
        summary = json.load(f)
    merged[summary["program"]] = summary
with open(sys.argv[1], "w", encoding="utf-8") as f:
    json.dump(merged, f, indent=2, ensure_ascii=False)
    f.write("\n")
MERGE
    echo
    echo "A quick run, written to ${json[*]} and $out/quick-summary.json, nowhere else. The reference" \
      "figures are a full run's: bash bench/run.sh (about 36 minutes here), which writes docs/."
    exit 0
  fi
  # After the timed runs, so that the counts' builds do not disturb them.
  bash bench/studies/instructions/instructions.sh --json-dir "$out" --out docs/bench-instructions.md
fi

for file in "${json[@]}"; do
  [ -f "$file" ] || { echo "bench/run.sh: no $file to draw from: a full run writes it (bash bench/run.sh," \
    "about 36 minutes here)" >&2; exit 1; }
done
/usr/bin/python3 bench/plot.py "${json[@]}" \
  --png docs/bench-leaf.png --table docs/bench-table.md \
  --variants-png docs/bench-variants.png --variants-table docs/bench-variants.md
/usr/bin/python3 bench/overheads.py "${json[@]}" | tee docs/bench-overheads.md
/usr/bin/python3 bench/studies/lu/luTable.py "${json[@]}" | tee docs/bench-lu.md
echo "Wrote docs/bench-leaf.png, docs/bench-table.md, docs/bench-variants.png, docs/bench-variants.md," \
  "docs/bench-overheads.md and docs/bench-lu.md"
echo
/usr/bin/python3 bench/headline.py "${json[@]}"
