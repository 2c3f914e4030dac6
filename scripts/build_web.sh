#!/usr/bin/env bash
# Builds the browser version into build-web/ with Debian's Emscripten:
# build-web/site/ is the folder to serve (page, program, effect), and
# build-web/tests/ holds the web platform's own tests, which node runs.
# Needs what scripts/install_web_deps.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."

# Debian's emcc runs its JavaScript tools with a node that does not look in
# Debian's module folder on its own (else: "Cannot find module 'acorn'").
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DVANDRETH_DEMO=OFF -DVANDRETH_BENCH=OFF
cmake --build build-web -j"$(nproc)"
