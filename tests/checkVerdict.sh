#!/usr/bin/env bash
# A test build of zelvik-check given a wrong routine: its report must hold
# one line for every check, FAIL for exactly the checks named and PASS (or,
# on Linux, SKIP for the Windows program's start-up) for the rest; the FAIL
# lines, with the lines under them, must show what is asked; the report must
# end with the FAIL verdict naming those checks, and the program with exit
# status 1.
#
#   checkVerdict.sh <program> <failing checks, "&" between two> <what their lines show>
#                   <what each line under them is, or "-" for anything> [<launcher>]
# (what they show and each line under them: extended regular expressions;
# a FAIL line with the lines under it are read as one text.)
set -uo pipefail
program=$1 failing=$2 shows=$3 under=$4 launcher=${5:-}
report=
fail() { echo "FAIL: $*" >&2; echo "--- its report:" >&2; echo "$report" >&2; exit 1; }

# Every check the report has, in its order.
checks=("recorded results, ASM" "recorded results, Korvane" "checked call, ASM"
  "stack walk and C++ exception through ASM" "heap record, refused requests" "trap guard"
  "Qt platform plugin" "Qt style plugin" "font of the pane" "font of the window")
IFS='&' read -r -a expected <<<"$failing"

report=$(${launcher:+"$launcher"} "$program" 2>/dev/null)
status=$?
report=${report//$'\r'/}  # a Windows program's line ends
[ "$status" -eq 1 ] || fail "it exited with status $status, not 1"

# The block of one check: its line and the indented lines under it.
block() { awk -v name="$1" '
  /^(PASS|FAIL|SKIP)  / { inside = index($0, name ": ") == 7 }
  /^verdict: / { inside = 0 }
  inside' <<<"$report"; }

failed=()
for name in "${checks[@]}"; do
  lines=$(grep -cF -- "  $name: " <<<"$(grep -E '^(PASS|FAIL|SKIP)  ' <<<"$report")")
  [ "$lines" = 1 ] || fail "\"$name\" has $lines lines, not one"
  first=$(block "$name" | head -1)
  case "$first" in
    "FAIL  $name: "*) failed+=("$name") ;;
    "PASS  $name: "*) ;;
    "SKIP  $name: Windows only") [[ $name == Qt* || $name == font* ]] || fail "\"$name\" skipped" ;;
    *) fail "\"$name\": an unexpected line: $first" ;;
  esac
done
[ "$(printf '%s\n' "${failed[@]}")" = "$(printf '%s\n' "${expected[@]}")" ] \
  || fail "the failed checks are \"$(IFS='&'; echo "${failed[*]}")\", not \"$failing\""

for name in "${expected[@]}"; do
  text=$(block "$name")
  grep -qE -- "$shows" <<<"$(tr '\n' ' ' <<<"$text")" || fail "\"$name\": its lines do not show /$shows/"
  if [ "$under" != - ]; then
    while IFS= read -r line; do
      grep -qE -- "$under" <<<"$line" || fail "\"$name\": a line under it is not /$under/: $line"
    done < <(tail -n +2 <<<"$text")
  fi
done

names=$(IFS=';'; echo "${expected[*]}" | sed 's/;/; /g')
verdict="verdict: FAIL, ${#expected[@]} of [0-9]+ checks failed \\($(sed 's/[][\\.*^$()+?{}|]/\\&/g' <<<"$names")\\)"
tail -1 <<<"$report" | grep -qE "^$verdict( \\(.*\\))?\$" || fail "the last line is not the FAIL verdict naming $names"
echo "$(basename "$program"): exit status $status"
for name in "${expected[@]}"; do block "$name"; done
