#!/usr/bin/env bash
# Runs a command under a private Xvfb server with Mesa's software OpenGL, on a
# display number of the server's own choosing, and stops the server afterwards.
set -euo pipefail

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "with_xvfb.sh: Xvfb is not installed (scripts/install_deps.sh installs it)" >&2
  exit 1
fi

fd_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset +extension GLX 3>"$fd_file" 2>/dev/null &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; rm -f "$fd_file"' EXIT

for _ in $(seq 1 100); do
  [ -s "$fd_file" ] && break
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "with_xvfb.sh: Xvfb failed to start" >&2
    exit 1
  fi
  sleep 0.1
done
if [ ! -s "$fd_file" ]; then
  echo "with_xvfb.sh: Xvfb did not report a display" >&2
  exit 1
fi

export DISPLAY=":$(head -n1 "$fd_file")"
export LIBGL_ALWAYS_SOFTWARE=1
"$@"
