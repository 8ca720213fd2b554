#!/usr/bin/env bash
# zelvik-check built with a vector routine one bit off at order 5: its
# report must fail the recorded results of ASM, at each order-5 matrix and
# nowhere else, pass every other check, and end with a FAIL verdict and a
# non-zero exit status.
#
#   checkRejectsWrongRoutine.sh <launcher, empty for none> <zelvik-check-wrongRoutine.exe>
set -uo pipefail
launcher=$1 program=$2
fail() { echo "FAIL: $*" >&2; echo "--- its report:" >&2; echo "$report" >&2; exit 1; }

report=$(${launcher:+"$launcher"} "$program" 2>&1)
status=$?
report=${report//$'\r'/}  # a Windows program's line ends
[ "$status" -ne 0 ] || fail "it exited with status 0"
grep -q '^FAIL  recorded results, ASM: ' <<<"$report" || fail "no FAIL line for the recorded results of ASM"
orders=$(grep -A5 '^FAIL  recorded results, ASM' <<<"$report" | grep -o 'order [0-9]*:' | sort -u)
[ "$orders" = "order 5:" ] || fail "the differences named are not those of order 5 alone: $orders"
[ "$(grep -c '^FAIL  ' <<<"$report")" = 1 ] || fail "another check failed too"
grep -q '^verdict: FAIL, 1 of [0-9]* checks failed (recorded results, ASM)$' <<<"$report" \
  || fail "no FAIL verdict naming the recorded results of ASM"
echo "zelvik-check with a wrong routine: exit status $status, $(grep '^FAIL  ' <<<"$report")"
