#!/usr/bin/env bash
# The Wine prefixes of one test run, each with its own persistent Wine server
# (one server start instead of one per test).
#
#   winePrefixes.sh up <dir> [<name>...]   make <dir>/dot (the user's decimal separator "."),
#                                          <dir>/comma (sDecimal ","), and a copy of dot per <name>
#   winePrefixes.sh down <dir>             stop their servers and remove the prefixes
#                                          (over a gigabyte each; the next run makes them anew)
set -euo pipefail
. "$(dirname "$0")/../cmake/winePrefix.sh"
action=${1:?up or down}
dir=${2:?the folder of the prefixes}
shift 2
export WINEDEBUG=-all

stop_servers() {
  local prefix
  for prefix in "$dir"/*/; do
    [ -d "$prefix" ] && WINEPREFIX=${prefix%/} wineserver -k 2>/dev/null || true
  done
}

case "$action" in
  up)
    stop_servers
    rm -rf "$dir"
    mkdir -p "$dir"
    # A 64-bit prefix runs both programs; the copies keep its menu builder off.
    zelvik_wine_prefix "$dir/dot"
    cp -a "$dir/dot" "$dir/comma"
    WINEPREFIX=$dir/comma wine reg add 'HKCU\Control Panel\International' /v sDecimal /t REG_SZ /d , /f >/dev/null
    WINEPREFIX=$dir/comma wineserver -w
    for name in "$@"; do cp -a "$dir/dot" "$dir/$name"; done
    # Each server, and the Wine services its first program starts, stay up
    # for the run: detached from this script's output, which ctest (like
    # any test's output) reads until every holder has closed it.
    for prefix in "$dir"/*/; do
      WINEPREFIX=${prefix%/} wineserver -p </dev/null >/dev/null 2>&1
      WINEPREFIX=${prefix%/} wine reg query 'HKCU\Control Panel\International' /v sDecimal </dev/null >/dev/null 2>&1
    done
    ;;
  down)
    stop_servers
    for prefix in "$dir"/*/; do [ -d "$prefix" ] && WINEPREFIX=${prefix%/} wineserver -w 2>/dev/null || true; done
    rm -rf "$dir"
    ;;
  *) echo "usage: $0 up|down <dir> [<name>...]" >&2; exit 2 ;;
esac
