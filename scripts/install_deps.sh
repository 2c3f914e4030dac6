#!/usr/bin/env bash
# Installs, with apt-get, whatever the build, the demo and the tests need and
# the machine lacks. Packages already installed are skipped.
set -euo pipefail

packages=(
  cmake g++ pkg-config
  # the second compiler CI builds with, and the formatter it checks with
  clang clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libepoxy-dev libpng-dev libx11-dev
  # the message boxes draw their text with Xft and fontconfig
  libxft-dev libfontconfig-dev
  # Mesa's OpenGL drivers, llvmpipe among them: the demo draws through GLX
  libgl1-mesa-dri
  # the private X server of the display tests, and the keys they send to windows
  xvfb xdotool
  # glslangValidator: checks that the effect's GLSL is also valid GLSL ES 3.00
  glslang-tools
  # compare, for checking captured pictures by hand
  imagemagick
  # a font with Japanese glyphs for fontconfig: the message boxes and window
  # managers' titles draw Japanese with it (the smaller of the usual two)
  fonts-ipafont-gothic
)

"$(dirname "$0")/apt_install_missing.sh" "${packages[@]}"
