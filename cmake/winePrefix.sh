# The one way this project makes a Wine prefix (sourced by wine-run, the
# tests' prefixes, the installer test and the screenshots).
#
#   zelvik_wine_prefix <dir>   makes the 64-bit prefix <dir> unless it is one already
#
# - Booted with none of our environment: a WINEPATH while Wine creates a
#   prefix leaves it without its 32-bit system DLLs ("could not load
#   kernel32.dll", for good).
# - Wine's menu builder off: at every boot (and so at the first program of
#   every Wine server session, which boots the prefix) it writes menus, MIME
#   types and icons into the user's ~/.local/share and ~/.config, and for every
#   shortcut an installer makes a .desktop file there. The environment keeps
#   it off during the first boot, the prefix's DllOverrides for every program
#   after. Its entry in RunServices goes too: every later boot would try to
#   start it there and, finding it off, print "err:wineboot:process_run_key
#   Error running cmd ... winemenubuilder.exe". (Debian's `wine` runs the
#   32-bit reg.exe, which sees the 32-bit registry view: hence /reg:64.)
# - Never half made: booted under <dir>.new and renamed into place once its
#   Wine server has ended (the server is keyed by the folder's inode, which the
#   rename keeps), so an existing <dir>/system.reg means a finished prefix. A
#   lock on the parent folder lets one first run boot while others wait; a
#   .new left by an interrupted boot is removed.
zelvik_wine_prefix() {
  local prefix=$1 parent
  [ -f "$prefix/system.reg" ] && return 0
  parent=$(dirname "$prefix")
  mkdir -p "$parent"
  (
    flock 9
    [ -f "$prefix/system.reg" ] && exit 0
    new=$prefix.new
    echo "Making the Wine prefix $prefix (once; about 20 s)" >&2
    unset WINEPATH WINEDLLOVERRIDES DISPLAY WAYLAND_DISPLAY  # the same boot with or without a desktop
    export WINEPREFIX=$new WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
    if [ -e "$new" ]; then
      wineserver -k 2>/dev/null || true
      rm -rf "$new"
    fi
    wineboot -i >/dev/null 2>&1 || { echo "wineboot -i failed in $new" >&2; exit 1; }
    wine reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /t REG_SZ /d '' /f >/dev/null
    wine reg delete 'HKLM\Software\Microsoft\Windows\CurrentVersion\RunServices' /v winemenubuilder /f /reg:64 >/dev/null
    wineserver -w
    # Replaces an empty folder of that name; anything else there stays, and fails.
    mv -T "$new" "$prefix" || { echo "$prefix is neither a Wine prefix nor empty" >&2; exit 1; }
  ) 9<"$parent"
}
