#!/usr/bin/env bash
# The Windows packages of a build tree, under Wine: makes them with cpack,
# installs the setup program silently into a fresh Wine prefix, starts the
# installed program with no DLL path but its own folder, uninstalls it, and
# checks that the zip holds the same files as the installed folder.
#
#   installerUnderWine.sh <cmake> <cpack> <CPackConfig.cmake> <program> <version> \
#                         <folder of Qt's offscreen platform plugin> <file>...
#
# <file>...: every file the installed folder must hold (and nothing else but
# the uninstaller), relative to it.
set -euo pipefail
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
export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY  # the same run with or without a desktop
cleanup() { wineserver -k 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

"$cpack" --config "$config" -G "NSIS;ZIP" -B "$work/packages" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; fail "cpack failed"; }
setup=$work/packages/$program-$version-setup.exe
zip=$work/packages/$program-$version-windows.zip
[ -f "$setup" ] || fail "cpack made no $(basename "$setup"): $(ls "$work/packages")"
[ -f "$zip" ] || fail "cpack made no $(basename "$zip"): $(ls "$work/packages")"

# One persistent Wine server for every Wine call of this run.
mkdir -p "$WINEPREFIX"
wineserver -p
wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; fail "wineboot -i failed"; }

wine "$setup" /S || fail "$(basename "$setup") /S exited with status $?"
users=$WINEPREFIX/drive_c/users
dir=$(echo "$users"/*/AppData/Local/Programs/"$program")
[ -d "$dir" ] || fail "nothing installed into %LOCALAPPDATA%\\Programs\\$program"
found=$(cd "$dir" && find . -type f | sed 's|^\./||' | sort)
diff_lists "The installed folder" "$(printf '%s\nUninstall.exe\n' "$expected" | sort)" "$found"
key="HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$program"
wine reg query "$key" /v UninstallString >/dev/null 2>&1 || fail "no uninstaller registered under $key"
# The user's own Start menu, not the common one of all users.
links() { find "$users"/*/AppData/Roaming/Microsoft/Windows/'Start Menu' -name '*.lnk' 2>/dev/null | sort; }
[ "$(links | grep -cv '/Uninstall\.lnk$')" = 1 ] || fail "not one Start-menu entry of the program: $(links)"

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

# The uninstaller runs on from a copy of itself and returns at once; its last
# steps remove the folder, then the Start-menu entries.
wine "$dir/Uninstall.exe" /S || fail "Uninstall.exe /S exited with status $?"
for _ in $(seq 60); do
  [ -e "$dir" ] || [ -n "$(links)" ] || break
  sleep 1
done
[ ! -e "$dir" ] || fail "the uninstaller left $(cd "$dir" && find . -type f)"
[ -z "$(links)" ] || fail "the uninstaller left Start-menu entries: $(links)"
wine reg query "$key" >/dev/null 2>&1 && fail "the uninstaller left $key"

# The zip: one folder named after the package, holding the same files.
found=$("$cmake" -E tar tf "$zip" | grep -v '/$' | sed "s|^$program-$version-windows/||" | sort)
diff_lists "The zip" "$expected" "$found"
echo "installed, started and uninstalled $(basename "$setup"); $(basename "$zip") holds the same files"
