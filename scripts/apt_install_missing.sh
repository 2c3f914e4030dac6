#!/usr/bin/env bash
# Installs with apt-get those of the Debian packages named on the command line
# that the machine lacks (through sudo when not root); does nothing when every
# one is installed already. An argument "cmd:NAME=PACKAGE" stands for PACKAGE,
# installed only when no command NAME is found (a tool that may come from
# elsewhere than Debian).
set -euo pipefail

missing=()
for package in "$@"; do
  if [[ "$package" == cmd:* ]]; then
    wanted=${package#cmd:}
    if ! command -v "${wanted%%=*}" >/dev/null; then
      missing+=("${wanted#*=}")
    fi
  elif ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
