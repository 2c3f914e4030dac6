#!/usr/bin/env bash
# Runs a command under a private Xvfb server with Mesa's software OpenGL, on a
# display number of the server's own choosing, and stops the server afterwards.
#
# The same on every machine: the server reports its display number once it
# accepts connections, and the script waits for that report however long the
# server takes (a server that fails ends the report instead). The command gets
# this display only (no Wayland display, no video driver asked for by name)
# and Mesa's llvmpipe renderer, whatever the environment chose before.
set -euo pipefail

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "with_xvfb.sh: Xvfb is not installed (scripts/install_deps.sh installs it)" >&2
  exit 1
fi

work=$(mktemp -d)
report="$work/display"
mkfifo "$report"
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset +extension GLX 3>"$report" 2>"$work/log" &
xvfb_pid=$!

# Blocks until Xvfb writes its display number, or closes the pipe by ending.
display=
read -r display <"$report" || true
if [ -z "$display" ]; then
  echo "with_xvfb.sh: Xvfb failed to start:" >&2
  cat "$work/log" >&2
  exit 1
fi

export DISPLAY=":$display"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
export LIBGL_ALWAYS_SOFTWARE=1
export GALLIUM_DRIVER=llvmpipe
"$@"
