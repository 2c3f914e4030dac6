#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
#   scripts/run_tests.sh              the normal build, in build/, the browser build, in
#                                     build-web/, with its tests in headless Chromium, and the
#                                     Windows build, in build-windows/, with its tests under Wine
#   scripts/run_tests.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer, in build-asan/
#   scripts/run_tests.sh --clang      the normal build with clang instead of gcc, in build-clang/
# The browser and Windows builds are the same whichever host compiler builds
# the rest, so only the normal run builds and tests them.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build
web=true
cmake_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--sanitize" ]; then
  build_dir=build-asan
  web=false
  cmake_options=(-DCMAKE_BUILD_TYPE=Debug -DVANDRETH_SANITIZE=ON -DVANDRETH_BENCH=OFF)
  # intercept_tls_get_addr=0: GCC 12's sanitizer runtime takes a dynamic TLS
  # block that happens to start 16 bytes into a page for a header glibc has
  # not written since 2.25, reads a bogus range from before it, and the leak
  # checker's thread tracer then dies at exit ("Tracer caught signal 11") on
  # a run that leaked nothing; Mesa's drivers allocate such blocks.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
elif [ "${1:-}" = "--clang" ]; then
  build_dir=build-clang
  web=false
  cmake_options+=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVANDRETH_BENCH=OFF)
elif [ -n "${1:-}" ]; then
  echo "run_tests.sh: unknown option '$1' (use --sanitize or --clang)" >&2
  exit 2
fi

scripts/install_deps.sh
if [ "$web" = true ]; then
  scripts/install_web_deps.sh
  scripts/build_web.sh
  scripts/install_windows_deps.sh
  scripts/build_windows.sh
fi
cmake_options+=(-DVANDRETH_WEB_TESTS="$([ "$web" = true ] && echo ON || echo OFF)")
cmake -S . -B "$build_dir" "${cmake_options[@]}"
cmake --build "$build_dir" -j"$(nproc)"
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)"
if [ "$web" = true ]; then
  # The web platform's own tests and its run of the platform contract, in node.
  ctest --test-dir build-web --output-on-failure -j"$(nproc)"
  # The Windows platform's tests, its run of the platform contract and the
  # demo end to end, under Wine in one private session.
  ctest --test-dir build-windows --output-on-failure -j"$(nproc)"
fi
