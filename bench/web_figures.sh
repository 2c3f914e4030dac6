#!/usr/bin/env bash
# The browser build's figures for docs/PERFORMANCE.md, beside the desktop's
# from the same run: frames per second of the demo in headless Chromium
# (WebGL 2 on SwiftShader) at the browser's own pace and unpaced, the time
# from page load to the first presented frame, and the sizes of what the
# page loads; the desktop figure is the capture tool's frame time (vsync
# off, llvmpipe under Xvfb). Rounds alternate web and desktop, so both see
# the same load on this shared machine.
#   bench/web_figures.sh [ROUNDS] [FRAMES] [OTHER_SITE]
# (default 3 rounds of 600 frames). OTHER_SITE, the site folder of another
# browser build (an earlier commit's, say), is driven in the same rounds,
# paced, just before this one, so that both meet the same load.
# Needs build/ (the capture tool) and build-web/ built.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-3}
frames=${2:-600}
other=${3:-}
site=build-web/site
capture=build/tools/capture/vandreth_capture
for needed in "$site/vandreth.wasm" "$capture"; do
  if [ ! -e "$needed" ]; then
    echo "web_figures.sh: $needed is missing: build with scripts/build_web.sh and cmake --build build" >&2
    exit 2
  fi
done

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

value() { sed -n "s/^$1=//p" "$2"; }

echo "round  web fps  web unpaced fps  first frame ms  desktop fps${other:+  other build web fps}"
for round in $(seq "$rounds"); do
  other_fps=
  if [ -n "$other" ]; then
    node tests/web/drive_demo.js --site "$other" --out "$out/other" --scenario figures --frames "$frames" >/dev/null
    other_fps=$(value framesPerSecond "$out/other/result.txt")
  fi
  node tests/web/drive_demo.js --site "$site" --out "$out/paced" --scenario figures --frames "$frames" >/dev/null
  node tests/web/drive_demo.js --site "$site" --out "$out/unpaced" --scenario figures --frames "$frames" \
    --unpaced >/dev/null
  desktop_ms=$(scripts/with_xvfb.sh "$capture" --frames "$frames" --capture 1 --out "$out/desktop.png" \
    --shader effect/shader.bin | sed -n 's/.* \([0-9.]*\) ms per frame.*/\1/p')
  printf "%5d  %7s  %15s  %14s  %11s  %s\n" "$round" "$(value framesPerSecond "$out/paced/result.txt")" \
    "$(value framesPerSecond "$out/unpaced/result.txt")" "$(value firstFrameMs "$out/paced/result.txt")" \
    "$(awk -v ms="$desktop_ms" 'BEGIN { if (ms > 0) printf "%.1f", 1000 / ms; else print "?" }')" "$other_fps"
done

echo
echo "What the page loads (bytes, and gzip -9 as a server would send it):"
for file in vandreth.wasm vandreth.js page.js index.html shader.bin; do
  printf "  %-14s %8d  %8d\n" "$file" "$(stat -c %s "$site/$file")" "$(gzip -9c "$site/$file" | wc -c)"
done
