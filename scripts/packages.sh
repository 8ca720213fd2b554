# Package set-up shared by the other scripts; sourced, not run.

# Runs a command as root: directly when root already, through sudo otherwise.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the Debian packages named as arguments that are not installed yet
# (NAME:i386 for the 32-bit ones).
ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  as_root apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The i386 architecture, for the 32-bit program's libraries.
ensure_i386() {
  dpkg --print-foreign-architectures | grep -qx i386 && return 0
  as_root dpkg --add-architecture i386
  as_root apt-get update -q
}

# A locale of the system's, generated when missing (e.g. de_DE.UTF-8).
ensure_locale() {
  local name=$1 charset=${1#*.}
  locale -a 2>/dev/null | grep -qix "${name%.*}\.$(echo "$charset" | tr -d -)" && return 0
  grep -q "^$name $charset" /etc/locale.gen 2>/dev/null ||
    echo "$name $charset" | as_root tee -a /etc/locale.gen >/dev/null
  as_root locale-gen
}

# What building and starting the 64-bit program needs.
PROGRAM_PACKAGES=(build-essential cmake nasm qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-core)
# And the 32-bit program, besides.
PROGRAM_PACKAGES_I386=(g++-multilib qt6-base-dev:i386 libgl-dev:i386)
# The Windows programs: the MinGW-w64 cross compilers, Wine to run them, and
# Ninja, dpkg-dev and Python for building Qt from Debian's source and listing
# the third-party code in it (scripts/windows-qt).
WINDOWS_PROGRAM_PACKAGES=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine wine64 wine32:i386 fonts-wine
  ninja-build dpkg-dev python3)

# The bench: Google Benchmark (for Windows built from its source by
# scripts/windows-benchmark, of this package's version), its tools
# (compare.py, with its U test through SciPy, for comparing runs) and
# matplotlib for its plots (bench/plot.py, whose drawing the tests check).
BENCH_PACKAGES=(libbenchmark-dev libbenchmark-tools python3-scipy python3-matplotlib)
# The bench's studies (bench/studies/): Eigen (LU) and the compilers of the
# compiled kernel's variants (Clang 14, Debian's default, and 16, the newest
# packaged; GCC 12 is build-essential's, and MinGW-w64's for Windows).
STUDY_PACKAGES=(libeigen3-dev clang-14 clang-16)
# The tests and the bench with its studies besides, MPFR (the compiled
# kernel's rounding model), and dpkg-dev and lintian for the .debs.
TEST_PACKAGES=("${PROGRAM_PACKAGES[@]}" "${BENCH_PACKAGES[@]}" "${STUDY_PACKAGES[@]}" libmpfr-dev dpkg-dev lintian)
TEST_PACKAGES_I386=("${PROGRAM_PACKAGES_I386[@]}" libbenchmark-dev:i386 libmpfr-dev:i386 libgmp-dev:i386)
# And for the Windows tests: NSIS for the installer and Info-ZIP's zip for
# the zip (cmake/sortedZip.cmake), Python for reading the packaged files'
# import tables, Xvfb and ImageMagick for the screenshots.
WINDOWS_TEST_PACKAGES=("${WINDOWS_PROGRAM_PACKAGES[@]}" nsis zip python3 xvfb xauth x11-utils imagemagick)
