#!/usr/bin/env bash
# Cross-builds the Windows version into build-windows/ with mingw-w64 and
# packs build-windows/vandreth-windows.zip: vandreth.exe, shader.bin and a
# short text on how to run it. build-windows/ also holds the Windows tests,
# which ctest runs under Wine (ctest --test-dir build-windows).
# Installs what is missing first (scripts/install_windows_deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install_windows_deps.sh

cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw_w64_x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DVANDRETH_BENCH=OFF
cmake --build build-windows -j"$(nproc)"
cmake --build build-windows --target vandreth_windows_zip
