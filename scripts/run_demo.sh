#!/usr/bin/env bash
# Installs what is missing, builds the demo and starts it. The demo loads
# "shader.bin" from the current directory, so it runs from the build folder,
# where the build puts a copy of effect/shader.bin.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install_deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target vandreth
cd build/platform/sdl_gl
exec ./vandreth
