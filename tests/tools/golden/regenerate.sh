#!/usr/bin/env bash
# Remakes the golden test's reference picture from the current effect and
# system, under the same private Xvfb and Mesa software GL the test uses.
#   tests/tools/golden/regenerate.sh [build directory]   (default: build)
# Look at the new picture before committing it: the test trusts it blindly.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build}
tool=$build/tools/capture/vandreth_capture
if [ ! -x "$tool" ]; then
  echo "regenerate.sh: no $tool; build the target vandreth_capture first" >&2
  exit 1
fi

# Must match the frame and the file the golden test compares.
"$root/scripts/with_xvfb.sh" "$tool" --frames 60 --out "$here/frame-60.png" --shader "$root/effect/shader.bin"
