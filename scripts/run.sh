#!/usr/bin/env bash
# Builds the programs (not the tests) and starts the wizard; arguments go to the wizard.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
# A build folder of the tests' keeps them; a new one is made without them.
tests=()
[ -f build/CMakeCache.txt ] || tests=(-DBUILD_TESTING=OFF)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${tests[@]}"
cmake --build build -j "$(nproc)" --target WyrBuilder wyrtool wyrmakesitedb wyrpictures sitedb_sample
exec build/bin/WyrBuilder "$@"
