#!/usr/bin/env bash
# Installs what the browser build and its tests need and the machine lacks:
# Debian's Emscripten (which brings node) and Chromium with apt-get, and the
# node packages of tests/web/ from their committed lock file.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(emscripten chromium)
missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
# npm is a package of its own on Debian; a node installed from elsewhere brings its own.
if ! command -v npm >/dev/null; then
  missing+=(npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The lock file pins every package; npm ci installs exactly those, again
# only when the lock file changed since the last install.
stamp=tests/web/node_modules/.vandreth-lock
if [ ! -f "$stamp" ] || ! cmp -s tests/web/package-lock.json "$stamp"; then
  (cd tests/web && npm ci --no-audit --no-fund)
  cp tests/web/package-lock.json "$stamp"
fi
