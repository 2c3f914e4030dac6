#!/usr/bin/env bash
# Builds the effect file fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs it.
#   fuzz/run_fuzz.sh [seconds] [extra libFuzzer options]   default: 600 seconds
# The corpus grows in build-fuzz/corpus/, seeded from fuzz/corpus/ and
# effect/shader.bin. A crash leaves its input in build-fuzz/artifacts/; once
# minimised (-minimize_crash=1) and fixed, add it to fuzz/regressions/, which
# the parser's tests replay on every test run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
shift || true

for tool in clang++ cmake; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "run_fuzz.sh: $tool is not installed (apt-get install clang libclang-rt-14-dev cmake)" >&2
    exit 1
  fi
done

build_dir=build-fuzz
cmake -S fuzz -B "$build_dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j2

mkdir -p "$build_dir/corpus" "$build_dir/artifacts"
cp fuzz/corpus/* fuzz/regressions/* effect/shader.bin "$build_dir/corpus/" 2>/dev/null || true

exec "$build_dir/effect_file_fuzz" "$build_dir/corpus" \
  -dict=fuzz/effect_file.dict -max_len=65536 -max_total_time="$seconds" \
  -artifact_prefix="$build_dir/artifacts/" -print_final_stats=1 "$@"
