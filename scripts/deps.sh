# Sourced by run.sh and test.sh: installs the Debian packages the build and tests need,
# only when one is missing.
ORVA_PACKAGES=(build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-qpa-plugins qt6-serialport-dev libqt6sql6-sqlite libsqlite3-dev libhidapi-dev libudev-dev zlib1g-dev libdeflate-dev udev fonts-liberation
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev poppler-utils
  lintian appstream desktop-file-utils)

orva_missing_packages() {
  local missing=() p
  for p in "${ORVA_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  echo "${missing[@]}"
}

orva_install_deps() {
  local missing
  missing=$(orva_missing_packages)
  [ -z "$missing" ] && return 0
  echo "Installing: $missing"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
}

orva_build() { # build dir, extra cmake args...
  local dir=$1; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja "$@"
  fi
  cmake --build "$dir"
}
