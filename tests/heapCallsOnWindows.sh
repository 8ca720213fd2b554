#!/usr/bin/env bash
# heapCallsOnWindows.sh <objdump> <program.exe>
#
# Fails unless the Windows program's kernels take their blocks from
# kernel32's process heap: both kernels call GetProcessHeap and the record's
# HeapAlloc and HeapFree entries; those entries call kernel32's HeapAlloc and
# HeapFree through the import table; and the program imports the three from
# KERNEL32.dll.
set -euo pipefail
objdump=$1 exe=$2

listing=$("$objdump" -d --no-show-raw-insn -C "$exe")
imports=$("$objdump" -p "$exe")
nm=${objdump%objdump}nm
# Address -> name of the import slots __imp_*: 32-bit code calls them by
# absolute address, which the listing leaves unnamed.
slots=$("$nm" "$exe" | awk '$3 ~ /^__imp_/ { sub(/^0+/, "", $1); print $1, $3 }')
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The body of the function whose label line matches $1, up to the next label
# that does not (the assembly routine's local labels are labels of their own).
body() { awk -v label="$1" '/^[0-9a-f]+ <.*>:$/ { inside = ($0 ~ label) } inside' <<<"$listing"; }
# The targets of the body's calls and jumps, one per line: <name> without offsets, and
# the import slot of an indirect one.
calls() {
  local body; body=$(cat)
  { grep -oE '(call|jmp) +[^<]*<[^>+]+' <<<"$body" | sed 's/.*<//'
    grep -oE '(call|jmp) +\*0x[0-9a-f]+$' <<<"$body" | sed 's/.*\*0x0*//' |
      while read -r address; do awk -v a="$address" '$1 == a { print $2 }' <<<"$slots"; done
  } | sort -u || true
}

# 32-bit names carry an underscore and stdcall's @bytes.
entry() { grep -oE "^_?$1(@[0-9]+)?$" || true; }

# Each kernel as named in the listing: the label regex of its body.
declare -A kernels=(
  [AsmDeterminantCore]='<_?AsmDeterminantCore(\.[A-Za-z0-9]+)?>:'
  [compiledKernel::CalcDeterminant]='<compiledKernel::CalcDeterminant\(float const\*, int\)>:')
for kernel in "${!kernels[@]}"; do
  code=$(body "${kernels[$kernel]}")
  [ -n "$code" ] || { fail "no function $kernel in $exe"; continue; }
  targets=$(calls <<<"$code")
  for callee in GetProcessHeap RecordedHeapAlloc RecordedHeapFree; do
    [ -n "$(entry "$callee" <<<"$targets")" ] || fail "$kernel does not call $callee (it calls: $(echo $targets))"
  done
  for callee in HeapAlloc HeapFree; do
    [ -z "$(entry "$callee" <<<"$targets")" ] || fail "$kernel calls $callee itself, past the record"
  done
done

for function in HeapAlloc HeapFree; do
  targets=$(body "<_?Recorded$function(@12)?>:" | calls | grep -E '^__imp_' | sed 's/^__imp_//' || true)
  [ -n "$(entry "$function" <<<"$targets")" ] || fail "Recorded$function does not call kernel32's $function through the import table"
done

# The import table: the names listed under KERNEL32.dll.
kernel32=$(awk '/DLL Name:/ { inside = ($3 ~ /^(KERNEL32|kernel32)\.dll$/) } inside && NF == 3 && $2 ~ /^[0-9]+$/ { print $3 }' <<<"$imports")
for function in GetProcessHeap HeapAlloc HeapFree; do
  grep -qx "$function" <<<"$kernel32" || fail "$exe does not import $function from KERNEL32.dll"
done

[ "$failed" = 0 ] && echo "the kernels' blocks come from kernel32's process heap through the record"
exit "$failed"
