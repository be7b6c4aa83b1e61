#!/usr/bin/env bash
# Installs what Ondira needs on Debian 12, as root. Quick and silent when all is there already.
# Usage: scripts/setup.sh run       build and run the application
#        scripts/setup.sh package   also make its Debian package
#        scripts/setup.sh test      also run its tests
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
purpose="${1:-test}"

run_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-declarative-dev qt6-webengine-dev qt6-webchannel-dev libqt6webenginecore6-bin libgl-dev libx11-dev
  libtag1-dev libavformat-dev libavcodec-dev libswresample-dev libavutil-dev libpulse-dev fonts-jetbrains-mono
  liblo-dev
  libebur128-dev
)
# CPack finds the executable's library dependencies with file and dpkg-shlibdeps.
package_packages=(
  dpkg-dev file
)
test_packages=(
  chromium xvfb xauth pulseaudio pulseaudio-utils xdotool
  sox libsox-fmt-mp3 ffmpeg imagemagick x11-apps
  desktop-file-utils shared-mime-info libxml2-utils dbus-daemon
  liblo-tools iproute2
)

case "$purpose" in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 run|package|test" >&2; exit 2 ;;
esac

# dpkg-query fails for any package the package database has never heard of, as on a new
# machine, yet still reports the others: its exit status says nothing about what is installed.
installed_packages() {
  { dpkg-query -W -f='${Package} ${db:Status-Status}\n' "$@" 2>/dev/null || true; } \
    | awk '$2 == "installed" { print $1 }'
}

missing_packages() {
  local installed
  installed="$(installed_packages "${packages[@]}")"
  for package in "${packages[@]}"; do
    grep -qx -- "$package" <<<"$installed" || echo "$package"
  done
  # Node.js may come from elsewhere than Debian, with its own npm; Debian's is only the fallback.
  if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    echo nodejs
    echo npm
  fi
}

install_missing_packages() {
  local listed missing
  # Read through a command substitution: unlike a process substitution it does not inherit
  # `set -e`, so a failing step cannot cut the list short and make it read "nothing is missing".
  listed="$(missing_packages)"
  mapfile -t missing <<<"$listed"
  [[ -n "$listed" ]] || missing=()
  if ((${#missing[@]} == 0)); then
    return
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

install_node_modules() {
  # npm ci writes node_modules/.package-lock.json; a newer package-lock.json means new packages.
  local stamp="$root/node_modules/.package-lock.json"
  if [[ ! -f "$stamp" || "$root/package-lock.json" -nt "$stamp" ]]; then
    (cd "$root" && npm ci --no-audit --no-fund)
  fi
}

install_missing_packages
install_node_modules
