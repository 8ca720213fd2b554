# Installs the Debian packages named as arguments that are not installed yet.
# Sourced by the other scripts.
ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# What building the 64-bit program needs.
BUILD_PACKAGES=(build-essential cmake nasm qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-core)
