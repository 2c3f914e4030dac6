#!/usr/bin/env bash
# The Wine session the Windows tests of one ctest run share (a CTest fixture
# starts and stops it):
#   wine_session.sh start SESSION_DIR   a private Xvfb with Mesa's software
#                                       OpenGL and a fresh Wine prefix, booted
#                                       once, under SESSION_DIR
#   wine_session.sh stop SESSION_DIR    ends the prefix's wineserver and Xvfb
# The tests run Windows programs in it with wine_run.sh. The prefix is set up
# so that nothing depends on the machine: no Mono or Gecko prompts, no window
# manager wait in DestroyWindow (an unmanaged X11 driver), and a Japanese font
# linked behind the dialogs' font so that the boxes draw Japanese.
set -euo pipefail

command=${1:?start or stop}
session=${2:?session folder}
here=$(cd "$(dirname "$0")" && pwd)

stop_session() {
  if [ -f "$session/env" ]; then
    # shellcheck disable=SC1091
    . "$session/env"
    timeout 30 /usr/lib/wine/wineserver -k 2>/dev/null || true
    if [ -n "${XVFB_PID:-}" ]; then
      kill "$XVFB_PID" 2>/dev/null || true
    fi
  fi
  rm -f "$session/env"
}

case "$command" in
stop)
  stop_session
  exit 0
  ;;
start) ;;
*)
  echo "wine_session.sh: unknown command '$command'" >&2
  exit 2
  ;;
esac

stop_session
rm -rf "$session"
mkdir -p "$session"

# Xvfb reports its display number once it accepts connections; it runs on
# after this script, detached from the test's output.
mkfifo "$session/display_report"
setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset +extension GLX \
  3>"$session/display_report" </dev/null >"$session/xvfb.log" 2>&1 &
xvfb_pid=$!
display=
read -r display <"$session/display_report" || true
rm -f "$session/display_report"
if [ -z "$display" ]; then
  echo "wine_session.sh: Xvfb failed to start:" >&2
  cat "$session/xvfb.log" >&2
  exit 1
fi

cat >"$session/env" <<ENV
export DISPLAY=:$display
export XVFB_PID=$xvfb_pid
export WINEPREFIX=$session/prefix
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
export LIBGL_ALWAYS_SOFTWARE=1
export GALLIUM_DRIVER=llvmpipe
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
ENV

started=$(date +%s)
"$here/wine_run.sh" "$session" 120 wineboot --init
run() { "$here/wine_run.sh" "$session" 60 "$@" >/dev/null; }
run reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f
run reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d Y /f
link='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
run reg add "$link" /v Tahoma /t REG_MULTI_SZ /d ipag.ttf,IPAGothic /f
echo "wine_session.sh: prefix ready in $(($(date +%s) - started)) s on display :$display"
