#!/usr/bin/env bash
# Installs what is missing, builds the browser version into build-web/ and
# serves it on this machine only; open the printed address in a browser
# with WebGL 2. Ctrl+C stops the server.
#   scripts/run_web.sh [PORT]     (default 8080)
set -euo pipefail
cd "$(dirname "$0")/.."

port=${1:-8080}
scripts/install_web_deps.sh
scripts/build_web.sh
echo
echo "Vandreth in the browser: http://127.0.0.1:$port/"
echo
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
