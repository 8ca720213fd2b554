#!/usr/bin/env bash
# zelvik-check's report is safe to paste into a public issue: run from a
# folder of a distinctive name, with the home, temporary and current folders
# in it too, the report names none of them, no other absolute path, neither
# the user's name nor the machine's; and it names the processor as the
# kernel's /proc/cpuinfo does (vendor, family, model, stepping) and the
# system. <plugins> "good": the program and its plugins (Windows) as a
# package lays them out, every check passes; "broken": a platform plugin
# that does not load, whose error text from Qt names the file, which the
# report must show relative to the program's folder.
#
#   checkSafeToPaste.sh <program> <good|broken> [launcher <launcher>] [plugin <folder> <file>]...
set -uo pipefail
program=$1 plugins=$2
shift 2
launcher=
declare -a beside=()
while [ $# -gt 0 ]; do
  case "$1" in
    launcher) launcher=$2; shift 2 ;;
    plugin) beside+=("$2" "$3"); shift 3 ;;
    *) echo "checkSafeToPaste.sh: unexpected argument $1" >&2; exit 2 ;;
  esac
done
report=
fail() { echo "FAIL: $*" >&2; echo "--- its report:" >&2; echo "$report" >&2; exit 1; }

marker=zelvikPasteProbe
probe=$(mktemp -d "${TMPDIR:-/tmp}/$marker.XXXXXX")
trap 'rm -rf "$probe"' EXIT
mkdir -p "$probe/program" "$probe/home" "$probe/tmp" "$probe/current"
cp "$program" "$probe/program/"
for ((i = 0; i < ${#beside[@]}; i += 2)); do
  mkdir -p "$probe/program/${beside[i]}"
  cp "${beside[i + 1]}" "$probe/program/${beside[i]}/"
done
if [ "$plugins" = broken ]; then
  # Not a DLL at all: Qt's loader refuses it with its path in the message.
  printf 'MZ this is no plugin\n' >"$probe/program/platforms/qwindows.dll"
fi

# A Windows program sees the Unix variables Wine passes on (TMP and TEMP
# come from the prefix's own settings unless given).
report=$(cd "$probe/current" && HOME=$probe/home TMPDIR=$probe/tmp TMP=$probe/tmp TEMP=$probe/tmp \
  ${launcher:+"$launcher"} "$probe/program/$(basename "$program")" 2>/dev/null)
status=$?
report=${report//$'\r'/}

grep -qi "$marker" <<<"$report" && fail "the report names the folder it ran in: $(grep -i "$marker" <<<"$report")"
grep -qE '[A-Za-z]:[\\/]' <<<"$report" && fail "the report holds a Windows path: $(grep -E '[A-Za-z]:[\\/]' <<<"$report")"
grep -qE "(^|[[:space:]\"'(=])/[[:alnum:]._-]" <<<"$report" \
  && fail "the report holds an absolute path: $(grep -E "(^|[[:space:]\"'(=])/[[:alnum:]._-]" <<<"$report")"
for name in "$(id -un)" "$(hostname)"; do
  grep -qiw -- "$name" <<<"$report" && fail "the report names \"$name\": $(grep -iw -- "$name" <<<"$report")"
done

# The processor as Linux decodes it (under Wine the same one).
field() { grep -m1 "^$1[[:space:]]*:" /proc/cpuinfo | sed 's/^[^:]*: *//'; }
cpu="CPU: $(field vendor_id) family $(field 'cpu family') model $(field model) stepping $(field stepping), \"$(field 'model name')\","
grep -qF -- "$cpu" <<<"$report" || fail "no line starting \"$cpu\""
if [ -n "$launcher" ]; then
  grep -qE '^system: Windows [0-9]+\.[0-9]+, build [0-9]+.*, under Wine [0-9]' <<<"$report" || fail "no Windows system line"
else
  grep -qF "system: $(uname -s) $(uname -r)" <<<"$report" || fail "no system line naming $(uname -s) $(uname -r)"
fi

case "$plugins" in
  good)
    [ "$status" -eq 0 ] || fail "it exited with status $status"
    if [ -n "$launcher" ]; then
      grep -qF 'PASS  Qt platform plugin: platforms\qwindows.dll beside the program loaded' <<<"$report" \
        || fail "the platform plugin beside the program is not named so"
    fi ;;
  broken)
    [ "$status" -eq 1 ] || fail "it exited with status $status, not 1"
    grep -qF 'FAIL  Qt platform plugin: platforms\qwindows.dll beside the program does not load: ' <<<"$report" \
      || fail "no FAIL line for the plugin that does not load"
    grep -qE '<program folder>[\\/]platforms[\\/]qwindows\.dll' <<<"$report" \
      || fail "Qt's error text does not name the plugin relative to the program's folder" ;;
esac
grep -E '^(FAIL|SKIP|verdict)|plugin' <<<"$report"
