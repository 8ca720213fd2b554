#!/usr/bin/env bash
# The Windows packages of a build tree, under Wine: makes them with cpack,
# installs the setup program silently into a fresh Wine prefix, starts the
# installed program with no DLL path but its own folder, uninstalls it, and
# checks that the zip holds the same files as the installed folder. Where the
# folder holds the bench, zelvik-bench.exe runs a few cases from it and must
# write its JSON where --benchmark_out says and nowhere else. zelvik-check.exe
# runs from the installed folder and must pass, with the platform plugin
# beside it. Uninstalling
# must leave nothing of ours: no file in the prefix, no registry key (twice:
# beside the other program's key, which stays, and alone), and nothing written
# outside the prefix, in a HOME of the test's own.
#
#   installerUnderWine.sh <cmake> <cpack> <CPackConfig.cmake> <program> <version> \
#                         <folder of Qt's offscreen platform plugin> <file>...
#
# <file>...: every file the installed folder must hold (and nothing else but
# the uninstaller), relative to it.
set -euo pipefail
. "$(dirname "$0")/../cmake/winePrefix.sh"
cmake=$1 cpack=$2 config=$3 program=$4 version=$5 offscreen=$6
shift 6
expected=$(printf '%s\n' "$@" | sort)

fail() { echo "FAIL: $*" >&2; exit 1; }
# diff_lists <what> <wanted> <found>
diff_lists() {
  [ "$2" = "$3" ] || fail "$1 is not the expected list of files (-missing +unexpected):
$(diff <(echo "$2") <(echo "$3") | grep '^[<>]' | sed 's/^</-/; s/^>/+/')"
}

work=$(mktemp -d)
# Wine writes into the Linux user's HOME (menus, .desktop files, icons and
# MIME types under ~/.local/share and ~/.config, from every Start-menu entry)
# unless its menu builder is off: in an empty HOME of the test's own, anything
# found there at the end was written outside the prefix, and the user's own
# menus stay untouched whatever happens. The XDG variables would move those
# folders out of it.
export HOME=$work/home
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME
mkdir "$HOME"
export WINEPREFIX=$work/prefix WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY  # the same run with or without a desktop
cleanup() { wineserver -k 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

"$cpack" --config "$config" -G "NSIS;ZIP" -B "$work/packages" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; fail "cpack failed"; }
setup=$work/packages/$program-$version-setup.exe
zip=$work/packages/$program-$version-windows.zip
[ -f "$setup" ] || fail "cpack made no $(basename "$setup"): $(ls "$work/packages")"
[ -f "$zip" ] || fail "cpack made no $(basename "$zip"): $(ls "$work/packages")"

# The project's prefix (menu builder off in its registry: nothing here turns
# it off in the environment), then one persistent Wine server for every Wine
# call of this run.
zelvik_wine_prefix "$WINEPREFIX"
wineserver -p

users=$WINEPREFIX/drive_c/users
key="HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$program"
# CPack's install key is <vendor key>\<program>; the other program's sits beside it.
vendor_key='HKCU\Software\Zelvik'
case "$program" in zelvik-x64) other=zelvik-x86 ;; *) other=zelvik-x64 ;; esac
# The user's own Start menu, not the common one of all users.
links() { find "$users"/*/AppData/Roaming/Microsoft/Windows/'Start Menu' -name '*.lnk' 2>/dev/null | sort; }

# Sets dir, the installed folder.
install_package() {
  wine "$setup" /S || fail "$(basename "$setup") /S exited with status $?"
  dir=$(echo "$users"/*/AppData/Local/Programs/"$program")
  [ -d "$dir" ] || fail "nothing installed into %LOCALAPPDATA%\\Programs\\$program"
  found=$(cd "$dir" && find . -type f | sed 's|^\./||' | sort)
  diff_lists "The installed folder" "$(printf '%s\nUninstall.exe\n' "$expected" | sort)" "$found"
  wine reg query "$key" /v UninstallString >/dev/null 2>&1 || fail "no uninstaller registered under $key"
  wine reg query "$vendor_key\\$program" >/dev/null 2>&1 || fail "no install key $vendor_key\\$program"
  [ "$(links | grep -cv '/Uninstall\.lnk$')" = 1 ] || fail "not one Start-menu entry of the program: $(links)"
}

# Whatever of ours is in the prefix: the installed folder, the Start-menu
# folder ("Zelvik (...)") and anything else of that name.
ours() { find "$WINEPREFIX/drive_c" -iname '*zelvik*'; }

# The uninstaller runs on from a copy of itself and returns at once; its last
# steps remove the folder, then the Start-menu entries (its registry keys go
# before them).
uninstall_package() {
  wine "$dir/Uninstall.exe" /S || fail "Uninstall.exe /S exited with status $?"
  for _ in $(seq 60); do
    [ -n "$(ours)" ] || [ -n "$(links)" ] || break
    sleep 1
  done
  [ -z "$(ours)" ] || fail "the uninstaller left in drive_c: $(ours)"
  [ -z "$(links)" ] || fail "the uninstaller left Start-menu entries: $(links)"
  if wine reg query "$key" >/dev/null 2>&1; then fail "the uninstaller left $key"; fi
  if wine reg query "$vendor_key\\$program" >/dev/null 2>&1; then fail "the uninstaller left $vendor_key\\$program"; fi
}

install_package

# Empty WINEPATH: every DLL must come from the installed folder. Qt's
# offscreen platform (needing no display) is the only plugin from elsewhere.
# Qt's messages and Wine's missing DLLs go to run.log.
WINEPATH= WINEQT_QPA_PLATFORM=offscreen WINEQT_QPA_PLATFORM_PLUGIN_PATH="Z:$offscreen" \
  WINEQT_FORCE_STDERR_LOGGING=1 WINEDEBUG=-all,err+module \
  wine "$dir/$program.exe" >"$work/run.log" 2>&1 &
pid=$!
sleep 5
if ! kill -0 "$pid" 2>/dev/null; then
  status=0
  wait "$pid" || status=$?
  cat "$work/run.log"
  fail "the installed $program.exe ended within 5 s of its start (status $status)"
fi
kill "$pid"
wait "$pid" || true

# The check, as README-windows.txt says to run it: from the installed
# folder, with its DLLs and plugins alone; every check passes, and the
# platform plugin it loaded is the folder's.
(cd "$dir" && WINEPATH= WINEDEBUG=-all,err+module wine zelvik-check.exe) >"$work/check.log" 2>&1 \
  || { cat "$work/check.log"; fail "the installed zelvik-check.exe failed"; }
grep -q '^verdict: PASS' "$work/check.log" || { cat "$work/check.log"; fail "zelvik-check.exe gave no PASS verdict"; }
# It names the build (its first line; Wine's own messages may come between):
# the version and, in parentheses, the commit.
tr -d '\r' <"$work/check.log" | grep -qE "^zelvik-check: $version \((commit [0-9a-f]{12}(, modified)?|no git: commit unknown)\)" \
  || { cat "$work/check.log"; fail "zelvik-check.exe does not name the build"; }
grep -qF 'platforms\qwindows.dll beside the program loaded' "$work/check.log" \
  || { cat "$work/check.log"; fail "zelvik-check.exe did not load the installed folder's platforms\\qwindows.dll"; }

# The bench, as README-windows.txt says to run it: a short filtered run whose
# JSON goes to the file named, outside the installed folder, which stays as
# installed.
if grep -qx zelvik-bench.exe <<<"$expected"; then
  json=$work/bench.json
  WINEPATH= WINEQT_QPA_PLATFORM=offscreen WINEQT_QPA_PLATFORM_PLUGIN_PATH="Z:$offscreen" WINEDEBUG=-all,err+module \
    wine "$dir/zelvik-bench.exe" '--benchmark_filter=^Asm/6$|^Kernel32Pair$' --benchmark_min_time=0.001 \
    --benchmark_repetitions=1 --benchmark_format=json --benchmark_out_format=json "--benchmark_out=Z:$json" \
    >"$work/bench.log" 2>&1 || { cat "$work/bench.log"; fail "the installed zelvik-bench.exe failed"; }
  for name in Asm/6 Kernel32Pair; do
    grep -q "\"name\": \"$name\"" "$json" 2>/dev/null || { cat "$work/bench.log"; fail "zelvik-bench.exe wrote no $name into $json"; }
  done
  found=$(cd "$dir" && find . -type f | sed 's|^\./||' | sort)
  diff_lists "The installed folder after the bench" "$(printf '%s\nUninstall.exe\n' "$expected" | sort)" "$found"
fi

# Beside the other program the vendor key stays, holding its key alone.
wine reg add "$vendor_key\\$other" /f >/dev/null
uninstall_package
wine reg query "$vendor_key\\$other" >/dev/null 2>&1 || fail "uninstalling $program removed $vendor_key\\$other"
wine reg delete "$vendor_key\\$other" /f >/dev/null
# Alone, nothing of ours stays in the registry.
install_package
uninstall_package
if wine reg query "$vendor_key" >/dev/null 2>&1; then fail "the uninstaller left $vendor_key"; fi
left=$(find "$HOME" -mindepth 1)
[ -z "$left" ] || fail "Wine wrote outside its prefix, into HOME: $left"

# The zip: one folder named after the package, holding the same files.
found=$("$cmake" -E tar tf "$zip" | grep -v '/$' | sed "s|^$program-$version-windows/||" | sort)
diff_lists "The zip" "$expected" "$found"
echo "installed, started, checked$(grep -qx zelvik-bench.exe <<<"$expected" && echo ", benched") and uninstalled $(basename "$setup") (beside the other program and alone), leaving nothing; $(basename "$zip") holds the same files"
