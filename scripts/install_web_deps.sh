#!/usr/bin/env bash
# Installs what the browser build and its tests need and the machine lacks:
# Debian's Emscripten (which brings node) and Chromium with apt-get, and the
# node packages of tests/web/ from their committed lock file.
set -euo pipefail
cd "$(dirname "$0")/.."

# npm is a package of its own on Debian; a node installed from elsewhere
# brings its own.
scripts/apt_install_missing.sh emscripten chromium cmd:npm=npm

# The lock file pins every package; npm ci installs exactly those, again
# only when the lock file changed since the last install.
stamp=tests/web/node_modules/.vandreth-lock
if [ ! -f "$stamp" ] || ! cmp -s tests/web/package-lock.json "$stamp"; then
  (cd tests/web && npm ci --no-audit --no-fund)
  cp tests/web/package-lock.json "$stamp"
fi
