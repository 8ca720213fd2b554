#!/usr/bin/env bash
# Counts the instructions of one call of each routine (Compiled, Asm, Floor)
# per order under callgrind, for both programs (presets x64 and x86), and
# writes them per order-4 leaf, split by what they do, beside the bench's
# ns per leaf (bench/instructions.py; see docs/bench.md, "Instruction counts").
#
#   bash bench/instructions.sh [--build-root DIR] [--out FILE] [--json-dir DIR]
#                              [--orders "4 5 ... 11"] [--presets "x64 x86"] [--jobs N]
#
#   --build-root  the build trees, one per preset with debug line info and
#                 one release tree to compare its code with (build/instructions)
#   --out         the report (build/bench/instructions.md); also printed.
#                 bench/run.sh's full run writes docs/bench-instructions.md,
#                 so that its ns per leaf are those of the run it just made
#   --json-dir    where the bench's zelvik-<preset>.json lie (build/bench)
#   --jobs        builds and callgrind runs at once (all CPUs)
#
# Under callgrind a call runs about 50 times slower than alone: order 11
# takes about 4 s per routine here, order 12 twelve times that. The counts
# per leaf settle from order 8 on.
set -euo pipefail
cd "$(dirname "$0")/.."

root=build/instructions
out=build/bench/instructions.md
json_dir=build/bench
orders="4 5 6 7 8 9 10 11"
presets="x64 x86"
jobs=$(nproc)
while [ $# -gt 0 ]; do
  case "$1" in
    --build-root) root=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --json-dir) json_dir=$2; shift 2 ;;
    --orders) orders=$2; shift 2 ;;
    --presets) presets=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    *) echo "instructions.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

. scripts/packages.sh
ensure_i386
# valgrind runs the i386 program with its own x86 tools; the collected
# code is the project's, so no debug symbols of the i386 libc are needed.
ensure_packages "${TEST_PACKAGES[@]}" "${TEST_PACKAGES_I386[@]}" valgrind binutils python3

# The objects whose code is counted: the kernels, the floor, the heap.
kernel_objects="calcDeterminant.cpp.o floorDeterminant.cpp.o bareHeap.cpp.o heap.cpp.o heapFastPaths-x86.asm.o
  asmDeterminant-x64.asm.o asmDeterminant-x86.asm.o"

# Configures a fresh cache (so that the flags below take) in tree $1 for
# preset $2; the rest are the environment's flags.
configure() {
  local tree=$1 preset=$2
  shift 2
  rm -f "$tree/CMakeCache.txt"
  env "$@" cmake --preset "$preset" -B "$tree" -DZELVIK_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
}

# The bytes and relocations of each code section of object $1. (Not its
# disassembly: with -g, NASM types some local labels as data, and objdump
# then shows their bytes as data.)
code_of() {
  local section
  for section in $(objdump -h "$1" | awk '/^ *[0-9]+ /{name=$2} /CODE/{print name}'); do
    objdump -s -r -j "$section" "$1" | grep -v 'file format'
  done
}

# Writes to $3 whether the kernels' objects in trees $1 (-g) and $2 (release)
# hold the same code.
compare_code() {
  local debug=$1 release=$2 report=$3 name a b same=() differ=()
  for name in $kernel_objects; do
    a=$(find "$debug" -name "$name" -print -quit)
    b=$(find "$release" -name "$name" -print -quit)
    [ -n "$a" ] && [ -n "$b" ] || continue
    if cmp -s <(code_of "$a") <(code_of "$b"); then
      same+=("${name%.o}")
    else
      differ+=("${name%.o}")
    fi
  done
  if [ ${#differ[@]} -eq 0 ]; then
    echo "Code of the -g build: the same as the release build's, byte for byte with the same relocations" \
      "(checked in this run): ${same[*]}." >"$report"
  else
    echo "Code of the -g build: DIFFERS from the release build's in ${differ[*]} (the same in ${same[*]:-none})." \
      >"$report"
  fi
  cat "$report"
}

programs=()
for preset in $presets; do
  tree="$root/$preset"
  echo "=== $preset: building zelvik-one-call with line info in $tree"
  configure "$tree" "$preset" CXXFLAGS=-g ASM_NASMFLAGS="-g -F dwarf"
  cmake --build "$tree" -j"$jobs" --target zelvik-one-call
  configure "$tree-release" "$preset" -u CXXFLAGS -u ASM_NASMFLAGS
  cmake --build "$tree-release" -j"$jobs" --target zelvik_compiled_kernel zelvik_kernels zelvik_bench_floor
  runs="$tree/callgrind"
  rm -rf "$runs"
  mkdir -p "$runs"
  compare_code "$tree" "$tree-release" "$runs/code-check.txt"

  echo "=== $preset: callgrind, orders $orders"
  program="$tree/bench/zelvik-one-call"
  for routine in Compiled Asm Floor; do
    for n in $orders; do echo "$routine $n"; done
  done | xargs -P "$jobs" -L 1 sh -c '
    runs=$1 program=$2 routine=$3 n=$4
    valgrind --tool=callgrind --toggle-collect="ZelvikMeasured*" --dump-instr=yes --compress-strings=no \
      --compress-pos=no --callgrind-out-file="$runs/$routine-$n.out" "$program" "$routine" "$n" \
      >"$runs/$routine-$n.txt" 2>"$runs/$routine-$n.log" || { cat "$runs/$routine-$n.log" >&2; exit 255; }
    cat "$runs/$routine-$n.txt"' sh "$runs" "$program"
  programs+=(--program "$preset=$runs")
done

mkdir -p "$(dirname "$out")"
/usr/bin/python3 bench/instructions.py "${programs[@]}" --json-dir "$json_dir" --out "$out"
echo "Wrote $out"
