#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, when any is missing.
set -euo pipefail
# One package a line, so that additions from parallel work merge cleanly.
pkgs=(
    cmake
    g++
    make
    pkg-config
    libgtest-dev
    libgmock-dev
    libbenchmark-dev
    libinih-dev
    qt6-base-dev
    libqt6sql6-sqlite
    fonts-liberation
    libxkbcommon-dev
    xdg-utils
    xvfb
    xauth
    pxlib-dev
    # The package test: cpack's dependency list (dpkg-shlibdeps) and the desktop files' checkers.
    dpkg-dev
    desktop-file-utils
    appstream
    # The site database tests' own PostgreSQL server.
    postgresql
    libqt6sql6-psql
    # The server's client library header: a stuck statement's connection is cut on its socket.
    libpq-dev
    # The fuzz targets (clang with libFuzzer) and the unprivileged test runs (setpriv).
    clang
    libclang-rt-14-dev
    util-linux
)
missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
