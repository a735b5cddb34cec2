#!/usr/bin/env bash
# Installs the Debian packages of one set, when any is missing.
#   deps.sh run     building and running the programs
#   deps.sh test    that and the test suite (the default)
#   deps.sh ci      that and what CI adds: the fuzz targets' compiler and the format check
#   deps.sh bench   the programs and the benchmarks with their peers
set -euo pipefail
set_name=${1:-test}
# One package a line, so that additions from parallel work merge cleanly.
run=(
    cmake
    g++
    make
    pkg-config
    qt6-base-dev
    libxkbcommon-dev
    # The site database: Qt's drivers for both engines, and their client libraries, which the
    # maintainer's query and the statement watch speak to directly.
    libqt6sql6-sqlite
    libqt6sql6-psql
    libpq-dev
    libsqlite3-dev
    # The import of a site kept in Paradox tables.
    pxlib-dev
    fonts-liberation
    xdg-utils
)
test=(
    libgtest-dev
    libgmock-dev
    xvfb
    xauth
    # The package test: cpack's dependency list (dpkg-shlibdeps) and the desktop files' checkers.
    dpkg-dev
    desktop-file-utils
    shared-mime-info
    appstream
    # The site database tests' own PostgreSQL server.
    postgresql
    # The unprivileged test runs (setpriv).
    util-linux
)
ci=(
    # The fuzz targets (clang with libFuzzer) and the format check.
    clang
    libclang-rt-14-dev
    clang-format
)
bench=(
    libbenchmark-dev
    libinih-dev
)
case "$set_name" in
run) pkgs=("${run[@]}") ;;
test) pkgs=("${run[@]}" "${test[@]}") ;;
ci) pkgs=("${run[@]}" "${test[@]}" "${ci[@]}") ;;
bench) pkgs=("${run[@]}" "${bench[@]}") ;;
*)
    echo "usage: $0 [run|test|ci|bench]" >&2
    exit 64
    ;;
esac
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
