#!/usr/bin/env bash
# The launcher (wine-run) as a new user meets it: a HOME of the test's own
# with no Wine prefix in it and WINEPREFIX unset. The first run must make the
# project's prefix (under the cache folder) rather than ~/.wine, start the
# program and leave a prefix that works for Wine's own programs; a second run
# must reuse that prefix, whose boot must not try to start Wine's menu
# builder; nothing may be written elsewhere in HOME.
#
#   wineRunFreshHome.sh <wine-run> <program.exe> <start-up test.exe>
#
# The program shows its window on Qt's offscreen platform and runs until
# stopped; the start-up test builds the same program offscreen and exits, so
# it shows that a run through the launcher ends cleanly.
set -euo pipefail
launcher=$1 program=$2 startUp=$3

fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
export HOME=$work/home
mkdir "$HOME"
unset WINEPREFIX WINEPATH WINEDLLOVERRIDES XDG_CACHE_HOME XDG_DATA_HOME XDG_CONFIG_HOME DISPLAY WAYLAND_DISPLAY
prefix=$HOME/.cache/zelvik/wine
cleanup() { WINEPREFIX=$prefix wineserver -k 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
export WINEQT_QPA_PLATFORM=offscreen WINEQT_QPA_FONTDIR=Z:/usr/share/wine/fonts

# First run: the program comes up in a prefix made for it.
"$launcher" "$program" >"$work/program.log" 2>&1 &
pid=$!
for _ in $(seq 120); do
  [ -f "$prefix/system.reg" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 1
done
sleep 5
if ! kill -0 "$pid" 2>/dev/null; then
  status=0
  wait "$pid" || status=$?
  cat "$work/program.log" >&2
  fail "$(basename "$program") ended within 5 s of its start (status $status)"
fi
kill "$pid"
wait "$pid" || true
[ -f "$prefix/system.reg" ] || fail "no prefix at $prefix"
[ ! -e "$HOME/.wine" ] || fail "the launcher made ~/.wine"
[ ! -e "$prefix.new" ] || fail "a half-made prefix stayed at $prefix.new"
WINEPREFIX=$prefix WINEDEBUG=-all wine cmd /c ver >"$work/ver.log" 2>&1 ||
  { cat "$work/ver.log" >&2; fail "wine cmd /c ver fails in the launcher's prefix"; }
grep -q 'Windows' "$work/ver.log" || { cat "$work/ver.log" >&2; fail "wine cmd /c ver printed no version"; }

# Second run, reusing the prefix: the start-up ends with status 0. Its Wine
# server is a new one, so the prefix boots again, with Wine's errors shown:
# the boot must not try to start the menu builder, which is off.
touch "$prefix/zelvik-test-mark"
WINEPREFIX=$prefix wineserver -w
WINEDEBUG=fixme-all "$launcher" "$startUp" >"$work/startUp.log" 2>&1 ||
  { cat "$work/startUp.log" >&2; fail "$(basename "$startUp") through the launcher ended with status $?"; }
[ -e "$prefix/zelvik-test-mark" ] || fail "the second run made a new prefix"
! grep -i 'winemenubuilder' "$work/startUp.log" >&2 || fail "the prefix's boot tried to start Wine's menu builder"

left=$(find "$HOME" -mindepth 1 -path "$prefix" -prune -o -print | grep -vx "$HOME/.cache\|$HOME/.cache/zelvik" || true)
[ -z "$left" ] || fail "Wine wrote into HOME outside the launcher's prefix: $left"
echo "a fresh HOME: the launcher made $prefix (no ~/.wine), ran $(basename "$program") and, reusing the prefix, $(basename "$startUp") (status 0)"
