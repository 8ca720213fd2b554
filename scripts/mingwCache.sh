# The cache of the libraries built for the Windows programs with MinGW-w64
# from Debian's own sources (scripts/windows-qt, scripts/windows-benchmark);
# sourced, not run.
#
#   mingw_cached_build <name> <source package> <mode> [build targets...]
#
# With mode --prefix prints where the library is (or would be) and builds
# nothing; with mode build builds it when missing and prints its prefix,
# ${XDG_CACHE_HOME:-~/.cache}/zelvik/<name>-<upstream>-<target>-<key>. The
# key hashes $version, $target, the compiler's and MinGW-w64's versions, the
# configure line, the toolchain file's text and the text of the files the
# caller names in key_files, so a change to any of them builds a new one,
# which replaces the target's older keys. Nothing in it depends on where the
# cache is: the same key, and the same bytes, for every user. A folder counts
# only once installed whole (the stamp file .complete); one build of a key
# at a time (a second caller waits, then finds it made). The targets given
# are built, or all.
#
# The build is dated by the source: SOURCE_DATE_EPOCH is the date of its
# debian/changelog's last entry, so that nothing built depends on when.
#
# The compilers' output (Qt's build warns about many of its files) goes to
# a log, kept in the prefix as share/zelvik/build.log; the screen gets a
# line a minute of ninja's count of steps and, on a failure, the failed
# step's output and the log's path.
#
# The unpacked source is removed after a good build unless another build is
# using it (each holds a shared lock on <cache>/src/.use-<package>-<version>
# from before the fetch to the end); after a failed build it stays for the
# next try. Nothing here reads it later: the prefix holds copies of what it
# installs (only Qt's qmake files for its bundled FreeType and libpng name
# folders in it, which CMake builds do not read), and the build folder goes
# too. The targets share one source, so the second target's build fetches
# and unpacks it again: seconds, against keeping a large tree for a target
# that may never be built.
#
# What a package that ships the library must say of it goes into the
# prefix's share/zelvik/notices/: the Debian source it was built from
# (source.txt, "<package> <version>"), its configure line (configure.txt,
# the cache's folders as <source> and <prefix>), and whatever the caller's
# mingw_notices <source folder> <build folder> <notices folder> adds, run
# after the build while both folders are still there.
#
# The caller sets top (the tree), target, triplet, version, upstream, the
# array configure, the array key_files (may be empty), build_note (said
# while building) and say(), defines mingw_notices, and runs under set
# -euo pipefail.

# Reads the build's output on stdin (copied to the log by tee before it) and
# says, at most once a minute, how many of ninja's steps are done.
mingw_build_progress() {
  local line said=$SECONDS
  while IFS= read -r line; do
    if [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]] && [ $((SECONDS - said)) -ge 60 ]; then
      say "built ${BASH_REMATCH[1]} of ${BASH_REMATCH[2]} steps"
      said=$SECONDS
    fi
  done
}

mingw_cached_build() {
  local name=$1 package=$2 mode=$3
  shift 3
  local compiler headers toolchain key cache prefix source_dir build start log
  compiler=$("$triplet-g++-posix" -dumpfullversion 2>/dev/null || echo none)
  headers=$(dpkg-query -W -f='${Version}' mingw-w64-common 2>/dev/null || echo none)
  toolchain=$top/cmake/mingw-w64.cmake
  key=$( { echo "$version $target $compiler $headers dated-by-changelog"; printf '%s\n' "${configure[@]}"; cat "$toolchain"
    for file in "${key_files[@]}"; do cat "$top/$file"; done; } | sha256sum | cut -c1-12)
  cache=${XDG_CACHE_HOME:-$HOME/.cache}/zelvik
  prefix=$cache/$name-$upstream-$target-$key

  if [ "$mode" = --prefix ]; then echo "$prefix"; return 0; fi
  [ "$mode" = build ] || { echo "usage: $0 win64|win32 [--prefix]" >&2; exit 2; }
  if [ -f "$prefix/.complete" ]; then
    # A source that earlier versions of these scripts kept goes too.
    if [ -d "$cache/src/$package-$version" ]; then
      . "$top/scripts/debianSource.sh"
      exec 7>"$cache/src/.use-$package-$version"
      mingw_release_source
    fi
    echo "$prefix"; return 0
  fi

  mkdir -p "$cache"
  exec 9>"$cache/.lock-$name-$target"
  flock 9
  if [ -f "$prefix/.complete" ]; then echo "$prefix"; return 0; fi

  . "$top/scripts/debianSource.sh"
  mkdir -p "$cache/src"
  exec 7>"$cache/src/.use-$package-$version"
  flock -s 7
  source_dir=$(debian_source "$cache" "$package" "$version")

  # What earlier keys of this target left is stale.
  rm -rf "$cache/$name"-*-"$target"-* "$cache/build-$name-$target"-*
  build=$cache/build-$name-$target-$key
  mkdir -p "$prefix/share/zelvik"
  # The installed library's build chainloads the toolchain it was built
  # with: a copy inside the prefix, so that the cache does not depend on
  # this clone.
  cp "$toolchain" "$prefix/share/zelvik/mingw-w64.cmake"
  start=$(date +%s)
  # What the build dates (rcc's resource times, the gzip header of Qt's MIME
  # database) takes the date of the source's last changelog entry, as
  # Debian's own builds do, not the time of the build.
  SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -STimestamp)
  export SOURCE_DATE_EPOCH
  say "configuring $package $upstream for $triplet in $build"
  cmake -S "$source_dir" -B "$build" "${configure[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/share/zelvik/mingw-w64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" >"$build.configure.log" 2>&1 || {
    tail -n 40 "$build.configure.log" >&2; say "configure failed (log: $build.configure.log)"; exit 1; }
  log=$build.build.log
  say "building${build_note:+ ($build_note)}; the compilers' output goes to $log"
  if ! cmake --build "$build" --parallel "$(nproc)" ${1:+--target "$@"} 2>&1 | tee "$log" | mingw_build_progress; then
    # Ninja's other running steps go on after a failed one: its output is
    # what matters, from its FAILED line on.
    if grep -q '^FAILED: ' "$log"; then
      sed -n '/^FAILED: /,$p' "$log" | head -n 40 >&2
    else
      tail -n 40 "$log" >&2
    fi
    say "build failed (log: $log)"; exit 1
  fi
  cmake --install "$build" >"$build.install.log" 2>&1 || {
    tail -n 40 "$build.install.log" >&2; say "install failed (log: $build.install.log)"; exit 1; }
  local notices=$prefix/share/zelvik/notices
  mkdir -p "$notices"
  echo "$package $version" >"$notices/source.txt"
  { printf 'cmake -S <source>'
    printf ' %s' "${configure[@]}" -DCMAKE_TOOLCHAIN_FILE="<prefix>/share/zelvik/mingw-w64.cmake" -DCMAKE_INSTALL_PREFIX="<prefix>"
    echo; } >"$notices/configure.txt"
  mingw_notices "$source_dir" "$build" "$notices" || { say "writing the notices failed"; exit 1; }
  mv "$log" "$prefix/share/zelvik/build.log"
  touch "$prefix/.complete"
  rm -rf "$build" "$build.configure.log" "$build.install.log"
  say "done in $(( $(date +%s) - start )) s: $prefix"

  mingw_release_source
  echo "$prefix"
}

# Lets go of the source on fd 7: removed when no other build holds it, else
# left to the last of them.
mingw_release_source() {
  if flock -xn 7; then debian_source_remove "$cache" "$package" "$version"; fi
  exec 7>&-
}
