#!/usr/bin/env bash
# Checks that every tracked C++ file is formatted as .clang-format says.
#   scripts/check_format.sh          report files that differ (exit 1 if any)
#   scripts/check_format.sh --fix    reformat them in place
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
clang-format --dry-run --Werror "${files[@]}"
echo "check_format.sh: ${#files[@]} files formatted as .clang-format says"
