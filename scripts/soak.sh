#!/usr/bin/env bash
# Soak run: the demo under a private Xvfb for a long time, watching its memory
# and the GL error sweep.
#   scripts/soak.sh [SECONDS [BUILD_DIR]]   default: 600 seconds, build/
# Builds the demo (RelWithDebInfo) in BUILD_DIR, runs it from a scratch folder
# holding shader.bin with VANDRETH_GL_CHECK=1 (the platform checks glGetError
# after every device and effect operation and prints each error on standard
# error), samples VmRSS every 5 seconds, then closes the window with Alt+F4.
# The memory growth is measured from the first minute's end (from half-way in
# runs shorter than two minutes) to the last sample. Fails when the growth is
# over 1 MiB, a GL error was raised, or the demo does not end with code 0.
# The samples are kept in BUILD_DIR/soak/rss.csv and the demo's standard error
# in BUILD_DIR/soak/stderr.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=${1:-600}
build_dir=${2:-build}
interval=5
limit_kib=1024

if [ "$(uname -s)" != Linux ]; then
  echo "soak.sh: reads /proc, so it runs on Linux only" >&2
  exit 1
fi

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j2 --target vandreth vandreth_frame_counter
binary="$root/$build_dir/platform/sdl_gl/vandreth"
counter="$root/$build_dir/tests/e2e/libvandreth_frame_counter.so"

out="$root/$build_dir/soak"
rm -rf "$out"
mkdir -p "$out/run"
cp effect/shader.bin "$out/run/"

exec scripts/with_xvfb.sh bash -s "$binary" "$counter" "$out" "$seconds" "$interval" "$limit_kib" <<'RUN'
set -euo pipefail
binary=$1 counter=$2 out=$3 seconds=$4 interval=$5 limit_kib=$6

(
  cd "$out/run"
  VANDRETH_GL_CHECK=1 VANDRETH_FRAME_COUNT_FILE="$out/frames" LD_PRELOAD="$counter" \
    exec "$binary" 2>"$out/stderr.txt"
) &
pid=$!
trap 'kill -KILL "$pid" 2>/dev/null || true' EXIT

echo "seconds,rss_kib,frames" >"$out/rss.csv"
start=$(date +%s)
while :; do
  now=$(( $(date +%s) - start ))
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  if [ -z "$rss" ]; then
    echo "soak.sh: the demo ended on its own after ${now} s" >&2
    cat "$out/stderr.txt" >&2
    exit 1
  fi
  frames=$(head -c 10 "$out/frames" 2>/dev/null || echo 0)
  echo "$now,$rss,$((10#${frames:-0}))" >>"$out/rss.csv"
  [ "$now" -lt "$seconds" ] || break
  sleep "$interval"
done

for window in $(xdotool search --onlyvisible --name '^Vandreth$' 2>/dev/null || true); do
  xdotool key --window "$window" alt+F4 2>/dev/null || true
done
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
set +e
wait "$pid"
status=$?
set -e
trap - EXIT

gl_errors=$(grep -c '^vandreth: GL_\|^vandreth: unknown GL error' "$out/stderr.txt" || true)
awk -F, -v seconds="$seconds" -v limit="$limit_kib" -v status="$status" -v gl="$gl_errors" '
  NR == 1 { next }
  { t[n] = $1; r[n] = $2; f[n] = $3; n++ }
  END {
    from = seconds >= 120 ? 60 : seconds / 2
    for (b = 0; b < n - 1 && t[b] < from; b++) {}
    peak = 0
    for (i = b; i < n; i++) if (r[i] > peak) peak = r[i]
    growth = r[n - 1] - r[b]
    rate = t[n - 1] > 0 ? f[n - 1] / t[n - 1] : 0
    printf "soak: %d s, %d frames (%.1f frames/s), %d samples\n", t[n - 1], f[n - 1], rate, n
    printf "soak: RSS %d KiB at %d s, %d KiB at the end, %d KiB at most after %d s\n", r[b], t[b], r[n - 1], peak, t[b]
    printf "soak: growth after %d s: %+d KiB (limit %d KiB)\n", t[b], growth, limit
    printf "soak: GL errors: %d; exit code: %d\n", gl, status
    ok = growth <= limit && gl == 0 && status == 0
    print ok ? "soak: PASS" : "soak: FAIL"
    exit ok ? 0 : 1
  }' "$out/rss.csv"
RUN
