# shellcheck shell=bash
# Sourced by ./test and ./run: installs, on Debian 12, whatever of the build
# and test tools is missing. Asks dpkg first, so a machine that has it all
# makes no network call at all. colony_install_i686 (./test) adds what the
# 32-bit programs need to run here: see tools/setup-i686.sh.

colony_packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev clang-format
  googletest libgtest-dev libbenchmark-dev hyperfine
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix mingw-w64-x86-64-dev mingw-w64-i686-dev
  wine wine64 fonts-wine
  xvfb xauth xdotool imagemagick
  locales
  shellcheck  # tools/check-code holds the shell scripts to it
  zip  # the release ZIPs, the same bytes from the same commit (cmake/reproducible_zip.cmake)
  git  # ./test builds the release again from a clone; its time stamps are the last commit's
)

colony_install_deps() {
  local missing=() p
  for p in "${colony_packages[@]}"; do
    [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  echo "Installing missing packages: ${missing[*]}"
  local sudo=
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Not root and no sudo: install ${missing[*]} by hand." >&2; return 1; }
    sudo=sudo
  fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null || return 1
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "${missing[@]}" </dev/null || return 1
}

colony_install_i686() {
  local setup
  setup="$(dirname "${BASH_SOURCE[0]}")/setup-i686.sh"
  if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null; then
    sudo bash "$setup"
  else
    bash "$setup"
  fi
}
