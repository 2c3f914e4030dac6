#!/usr/bin/env bash
# Runs the demo binary for a number of frames and closes it as a person would,
# with Alt+F4 on its window; then requires exit code 0 and no sanitizer report
# on standard error. Run it on an X display (scripts/with_xvfb.sh does).
#   sanitized_run.sh BINARY SHADER_BIN FRAME_COUNTER_SO [FRAMES [STALL_SECONDS]]
# The frame counter (frame_counter_preload.cpp) is preloaded to count the
# frames presented. The wait for them is as long as the machine needs: it
# fails only when no frame comes for STALL_SECONDS (default 60), the demo
# having stopped drawing.
set -euo pipefail

binary=$(realpath "$1")
shader=$(realpath "$2")
counter=$(realpath "$3")
frames=${4:-300}
stall=${5:-60}

for tool in xdotool; do
  command -v "$tool" >/dev/null 2>&1 || { echo "sanitized_run.sh: $tool is not installed" >&2; exit 1; }
done
[ -n "${DISPLAY:-}" ] || { echo "sanitized_run.sh: no DISPLAY: run it under scripts/with_xvfb.sh" >&2; exit 1; }

work=$(mktemp -d)
demo_pid=
cleanup() {
  if [ -n "$demo_pid" ] && kill -0 "$demo_pid" 2>/dev/null; then
    kill -KILL "$demo_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

cp "$shader" "$work/shader.bin"

# The counter is not linked into the demo, so it sits before the
# AddressSanitizer runtime in the load order; the runtime is told that is fine.
# Leak suppressions come from the project's list unless the caller gave some.
asan_options="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}verify_asan_link_order=0"
lsan_options="${LSAN_OPTIONS:-}"
if [[ "$lsan_options" != *suppressions=* && -n "${VANDRETH_LSAN_SUPPRESSIONS:-}" ]]; then
  lsan_options="${lsan_options}${lsan_options:+:}suppressions=$VANDRETH_LSAN_SUPPRESSIONS"
fi

count_file="$work/frames"
start=$(date +%s.%N)
(
  cd "$work"
  ASAN_OPTIONS="$asan_options" LSAN_OPTIONS="$lsan_options" LD_PRELOAD="$counter" \
    VANDRETH_FRAME_COUNT_FILE="$count_file" exec "$binary" 2>"$work/stderr"
) &
demo_pid=$!

presented() {
  local text
  text=$(head -c 10 "$count_file" 2>/dev/null || true)
  echo $((10#${text:-0}))
}

fail() {
  echo "sanitized_run.sh: $*" >&2
  echo "--- the demo's standard error ---" >&2
  cat "$work/stderr" >&2 || true
  exit 1
}

last_count=0
last_progress=$(date +%s)
while [ "$(presented)" -lt "$frames" ]; do
  kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended after $(presented) of $frames frames"
  count=$(presented)
  if [ "$count" -ne "$last_count" ]; then
    last_count=$count
    last_progress=$(date +%s)
  fi
  [ $(( $(date +%s) - last_progress )) -lt "$stall" ] ||
    fail "no frame for ${stall} s after $(presented) of $frames frames"
  sleep 0.2
done
reached=$(date +%s.%N)

# Alt+F4 goes to every shown window titled Vandreth; a window that vanishes
# between the search and the key (an X error) is not fatal, and the key is
# sent again until the demo has ended. Leak checking at exit takes a while in
# the sanitizer build, the more so on a slow machine: the wait only stops a
# demo that never ends.
windows=$(xdotool search --onlyvisible --name '^Vandreth$' 2>/dev/null || true)
[ -n "$windows" ] || fail "no shown window titled Vandreth after $(presented) frames"
for attempt in $(seq 1 3000); do
  if (( attempt % 20 == 1 )); then
    for window in $(xdotool search --onlyvisible --name '^Vandreth$' 2>/dev/null || true); do
      xdotool key --window "$window" alt+F4 2>/dev/null || true
    done
  fi
  kill -0 "$demo_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$demo_pid" 2>/dev/null && fail "the demo is still running 300 s after Alt+F4"
set +e
wait "$demo_pid"
status=$?
set -e
demo_pid=

total=$(presented)
awk -v n="$frames" -v t0="$start" -v t1="$reached" -v total="$total" 'BEGIN {
  printf "sanitized_run.sh: %d frames in %.1f s from start-up (%.1f frames/s); %d frames in all\n",
         n, t1 - t0, n / (t1 - t0), total }'

[ "$status" -eq 0 ] || fail "exit code $status"
if grep -Eq 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (Address|Undefined|Leak)' "$work/stderr"; then
  fail "a sanitizer report"
fi
if [ -s "$work/stderr" ]; then
  echo "--- the demo's standard error (no sanitizer report) ---"
  cat "$work/stderr"
fi
echo "sanitized_run.sh: exit code 0, no sanitizer report"
