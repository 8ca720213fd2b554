# Debian's own source of a package, unpacked once per version into the
# project's cache, for the scripts that cross-build a library for Windows
# (scripts/windows-qt, scripts/windows-benchmark); sourced, not run.
#
#   debian_source <cache> <source package> <version>
#
# prints the unpacked folder: <cache>/src/<package>-<version>, with Debian's
# patches applied. It counts only once whole (the stamp file .complete); a
# folder without it is removed and fetched again. The deb-src entries are
# those of the sources this machine already uses, in an apt state of our own:
# the system's apt configuration is left as it is. One fetch at a time, for
# every script and target (the lock .lock-source in the cache). What apt and
# dpkg-source say goes to <cache>/src/<package>-<version>.log, printed (its
# end) only when the fetch fails.
#
#   debian_source_remove <cache> <source package> <version>
#
# removes that folder (under the same lock), once no build needs it.
#
#   debian_source_files <cache> <source package> <version> <folder>
#
# downloads the source package's own files (the .dsc and the archives it
# names, checked against it by apt) into <folder>, unpacking nothing: what a
# release hands out beside the packages built from it.

# Sets apt_options: an apt state of our own in <cache>/apt whose sources are
# the deb-src twins of the system's deb entries. Run under the lock.
debian_apt_state() {
  local cache=$1 list sources
  apt_dir=$cache/apt
  rm -rf "$apt_dir"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/sources.list.d"
  for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$list" ] && sed -n 's/^deb \(.*\)$/deb-src \1/p' "$list" >>"$apt_dir/sources.list.d/system.list"
  done
  for sources in /etc/apt/sources.list.d/*.sources; do
    [ -f "$sources" ] && sed 's/^Types:.*$/Types: deb-src/' "$sources" >"$apt_dir/sources.list.d/$(basename "$sources")"
  done
  apt_options=(-o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache::Archives=$apt_dir/archives"
    -o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Debug::NoLocking=1")
  apt-get "${apt_options[@]}" update -q >&2
}
debian_source() {
  local cache=$1 package=$2 version=$3
  local source_dir=$cache/src/$package-$version
  mkdir -p "$cache/src"
  (
    flock 8
    [ -f "$source_dir/.complete" ] && exit 0
    log=$source_dir.log
    echo "fetching and unpacking Debian's $package $version source (log: $log)" >&2
    exec 3>&2 2>"$log"
    trap '[ $? -eq 0 ] || { tail -n 20 "$log" >&3; echo "fetching the source failed (log: $log)" >&3; }' EXIT
    rm -rf "$source_dir" "$cache/src"/unpack.*
    # Each step stops the fetch itself: errexit holds in neither a command
    # substitution nor the left side of ||.
    debian_apt_state "$cache" || exit 1
    unpack=$(mktemp -d "$cache/src/unpack.XXXXXX") || exit 1
    (cd "$unpack" && apt-get "${apt_options[@]}" source -q "$package=$version" >&2) || exit 1
    # The one folder that dpkg-source unpacked (<package>-<upstream version>).
    mv "$unpack"/"$package"-*/ "$source_dir" || exit 1
    rm -rf "$unpack" "$apt_dir" "$log"
    touch "$source_dir/.complete"
  ) 8>"$cache/.lock-source" || return 1
  echo "$source_dir"
}

debian_source_remove() {
  local cache=$1 package=$2 version=$3
  (
    flock 8
    # The stamp first: a folder half removed counts as missing.
    rm -f "$cache/src/$package-$version/.complete"
    rm -rf "$cache/src/$package-$version"
  ) 8>"$cache/.lock-source"
}

debian_source_files() {
  local cache=$1 package=$2 version=$3 folder=$4
  mkdir -p "$cache/src" "$folder"
  (
    flock 8
    log=$cache/src/$package-$version.download.log
    exec 3>&2 2>"$log"
    trap '[ $? -eq 0 ] || { tail -n 20 "$log" >&3; echo "downloading the source failed (log: $log)" >&3; }' EXIT
    debian_apt_state "$cache" || exit 1
    (cd "$folder" && apt-get "${apt_options[@]}" source --download-only -q "$package=$version" >&2) || exit 1
    rm -rf "$apt_dir" "$log"
  ) 8>"$cache/.lock-source"
}
