#!/usr/bin/env bash
# Installs what the Windows build and its tests need and the machine lacks:
# the mingw-w64 cross compiler, the GL loader generator, zip for the package,
# and Wine with what it needs to run the tests in a private X server.
set -euo pipefail

packages=(
  # the cross compiler (POSIX threads: std::thread in libstdc++)
  g++-mingw-w64-x86-64-posix
  # generates the GL and WGL loader at build time, offline
  python3-glad
  zip
  # Wine runs the Windows tests: wine64 is the loader, wine the wrappers
  # (wineboot, wineserver)
  wine wine64
  # what Wine opens at run time for windows and OpenGL on X, which only its
  # recommended packages would bring: libGL and Mesa's drivers, the X
  # extensions its X11 driver uses
  libgl1 libgl1-mesa-dri libxrender1 libxrandr2 libxi6 libxcursor1 libxfixes3 libxinerama1
  libxcomposite1 libxxf86vm1
  # the private X server Wine draws on, and Japanese glyphs for the boxes
  # (linked behind the dialogs' font in the tests' Wine prefix)
  xvfb fonts-ipafont-gothic
)

"$(dirname "$0")/apt_install_missing.sh" "${packages[@]}"
