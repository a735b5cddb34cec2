#!/usr/bin/env bash
# Builds everything and starts the wizard.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
if [ -x build/bin/WyrBuilder ]; then
    exec build/bin/WyrBuilder "$@"
else
    echo "Built everything; the wizard itself is not part of the build yet."
fi
