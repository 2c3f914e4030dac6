#!/usr/bin/env bash
# Runs a Windows program in the Wine session of this test run
# (wine_session.sh), bounded in time:
#   wine_run.sh SESSION_DIR SECONDS PROGRAM [ARGUMENTS...]
# The program's exit code is this script's; 124 when it ran out of time.
set -euo pipefail

session=${1:?session folder}
seconds=${2:?time limit}
shift 2
if [ ! -f "$session/env" ]; then
  echo "wine_run.sh: no Wine session in $session (the wine_session fixture starts it)" >&2
  exit 1
fi
# shellcheck disable=SC1091
. "$session/env"
exec timeout --kill-after=10 "$seconds" /usr/lib/wine/wine64 "$@"
