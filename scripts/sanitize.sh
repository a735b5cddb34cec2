#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/ and
# runs the whole test suite there; the first report of either stops its test with a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
. scripts/sanitizer-options.sh
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWYR_SANITIZE=ON -DBUILD_TESTING=ON \
      ${WYR_CMAKE_ARGS:-}
cmake --build build-sanitize -j "$(nproc)"
cd build-sanitize && ctest --output-on-failure -j "$(nproc)"
