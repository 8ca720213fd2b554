#!/usr/bin/env bash
# Counts the instructions of one call of each routine per order under
# callgrind, for both programs (presets x64 and x86), and writes them per
# order-4 leaf, split by what they do, beside the bench's ns per leaf
# (bench/studies/instructions/instructions.py; see docs/bench.md, "Instruction counts"). The
# routines are those `zelvik-one-call --list` prints: Compiled, Asm, Floor
# and the compiled kernel's variants (Compiled[<variant>]) this CPU can run.
#
#   bash bench/studies/instructions/instructions.sh [--build-root DIR] [--out FILE] [--json-dir DIR]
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
# Under callgrind a call runs many times slower than alone, and order 12
# would take twelve times order 11: the orders stop at 11. The counts per
# leaf settle from order 8 on.
#
# Each run's files in <tree>/callgrind are named <routine>-<n>.*, with a
# variant's brackets spelled as a dot (Compiled.clang16-O3-8.out), so that no
# name holds a glob's brackets; routines.txt lists each file name's routine,
# not-counted.txt the routines that run here but not under valgrind.
set -euo pipefail
cd "$(dirname "$0")/../../.."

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

# The objects whose code is counted: the kernels, the floor, the heap; and
# the compiled kernel's variants, calcDeterminant-<variant>.o in bench/studies/compilerVariants/.
kernel_objects="calcDeterminant.cpp.o floorDeterminant.cpp.o bareHeap.cpp.o heap.cpp.o heapFastPaths-x86.asm.o
  asmDeterminant-x64.asm.o asmDeterminant-x86.asm.o"
variant_objects="calcDeterminant-*.o"

# Configures a fresh cache (so that the flags below take) in tree $1 for
# preset $2; the rest are the environment's flags.
configure() {
  local tree=$1 preset=$2
  shift 2
  rm -f "$tree/CMakeCache.txt"
  env "$@" cmake --preset "$preset" -B "$tree" -DZELVIK_BENCH=ON -DZELVIK_BENCH_STUDIES=ON -DBUILD_TESTING=OFF >/dev/null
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
# hold the same code. A variant's object of the -g tree that the release tree
# lacks is named as such.
compare_code() {
  local debug=$1 release=$2 report=$3 name a b same=() differ=() lacking=()
  local -a pairs=()
  for name in $kernel_objects; do
    a=$(find "$debug" -name "$name" -print -quit)
    b=$(find "$release" -name "$name" -print -quit)
    [ -n "$a" ] && [ -n "$b" ] && pairs+=("$name" "$a" "$b")
  done
  # By name without the suffix, so that x-O3 comes before x-O3-v3.
  while IFS= read -r name; do
    a="$debug/bench/studies/compilerVariants/$name.o" b="$release/bench/studies/compilerVariants/$name.o"
    if [ -f "$b" ]; then
      pairs+=("$name.o" "$a" "$b")
    else
      lacking+=("$name")
    fi
  done < <(find "$debug/bench/studies/compilerVariants" -maxdepth 1 -name "$variant_objects" -printf '%f\n' | sed 's/\.o$//' | LC_ALL=C sort)
  set -- "${pairs[@]}"
  while [ $# -gt 0 ]; do
    if cmp -s <(code_of "$2") <(code_of "$3"); then
      same+=("${1%.o}")
    else
      differ+=("${1%.o}")
    fi
    shift 3
  done
  local lack=${lacking[*]:+; not in the release build, so not compared: ${lacking[*]}}
  if [ ${#differ[@]} -eq 0 ]; then
    echo "Code of the -g build: the same as the release build's, byte for byte with the same relocations" \
      "(checked in this run): ${same[*]}$lack." >"$report"
  else
    echo "Code of the -g build: DIFFERS from the release build's in ${differ[*]} (the same in ${same[*]:-none})$lack." \
      >"$report"
  fi
  cat "$report"
}

# The file name of routine $1's runs: Compiled[x] as Compiled.x. Fails on a
# name that would not be a plain word of the shell.
file_name() {
  local routine=$1 name
  [[ $routine =~ ^[A-Za-z][A-Za-z0-9_]*(\[[A-Za-z0-9_.+-]+\])?$ ]] ||
    { echo "instructions.sh: zelvik-one-call --list printed an unexpected routine name: '$routine'" >&2; return 1; }
  name=${routine//\[/.}
  echo "${name//\]/}"
}

programs=()
for preset in $presets; do
  tree="$root/$preset"
  echo "=== $preset: building zelvik-one-call with line info in $tree"
  # DWARF 4: this valgrind (3.19) cannot read the DWARF 5 forms clang writes.
  configure "$tree" "$preset" CXXFLAGS="-g -gdwarf-4" ASM_NASMFLAGS="-g -F dwarf"
  cmake --build "$tree" -j"$jobs" --target zelvik-one-call
  configure "$tree-release" "$preset" -u CXXFLAGS -u ASM_NASMFLAGS
  # The same program, so that each object counted has its release twin.
  cmake --build "$tree-release" -j"$jobs" --target zelvik-one-call
  runs="$tree/callgrind"
  rm -rf "$runs"
  mkdir -p "$runs"
  compare_code "$tree" "$tree-release" "$runs/code-check.txt"

  program="$tree/bench/studies/instructions/zelvik-one-call"
  # The routines that run under valgrind, whose CPU may lack what this one
  # has (its 32-bit x86 has no AVX); those left out are listed apart.
  mapfile -t routines < <(valgrind -q --tool=none "$program" --list)
  [ ${#routines[@]} -gt 0 ] || { echo "instructions.sh: $program --list printed no routine" >&2; exit 1; }
  "$program" --list | grep -vxF -f <(printf '%s\n' "${routines[@]}") >"$runs/not-counted.txt" || true
  : >"$runs/routines.txt"
  declare -A taken=()
  for routine in "${routines[@]}"; do
    name=$(file_name "$routine")
    [ -z "${taken[$name]:-}" ] || { echo "instructions.sh: $routine and ${taken[$name]} share $name" >&2; exit 1; }
    taken[$name]=$routine
    printf '%s %s\n' "$name" "$routine" >>"$runs/routines.txt"
  done
  unset taken

  echo "=== $preset: callgrind, orders $orders: ${routines[*]}"
  while read -r name routine; do
    for n in $orders; do echo "$routine $name $n"; done
  done <"$runs/routines.txt" | xargs -P "$jobs" -L 1 sh -c '
    runs=$1 program=$2 routine=$3 name=$4 n=$5
    valgrind --tool=callgrind --toggle-collect="ZelvikMeasured*" --dump-instr=yes --compress-strings=no \
      --compress-pos=no --callgrind-out-file="$runs/$name-$n.out" "$program" "$routine" "$n" \
      >"$runs/$name-$n.txt" 2>"$runs/$name-$n.log" || { cat "$runs/$name-$n.log" >&2; exit 255; }
    cat "$runs/$name-$n.txt"' sh "$runs" "$program"
  programs+=(--program "$preset=$runs")
done

mkdir -p "$(dirname "$out")"
/usr/bin/python3 bench/studies/instructions/instructions.py "${programs[@]}" --json-dir "$json_dir" --out "$out"
echo "Wrote $out"
