#!/usr/bin/env bash
# Formats every C++ file of the project with its .clang-format (clang-format 14, as CI has it).
#   format.sh           rewrites the files in place
#   format.sh --check   changes nothing; lists what differs and fails when anything does
set -euo pipefail
cd "$(dirname "$0")/.."
cf=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$cf" ]; then
    echo "clang-format 14 is not installed (Debian: apt-get install clang-format-14)" >&2
    exit 1
fi
case "$("$cf" --version)" in
*" 14."*) ;;
*) echo "warning: $("$cf" --version) is not clang-format 14; its output may differ from CI's" >&2 ;;
esac
mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
    "$cf" --dry-run --Werror "${files[@]}"
    echo "format check: ${#files[@]} files as the project's .clang-format wants them"
else
    "$cf" -i "${files[@]}"
fi
