#!/bin/sh
# Fails when a C or C++ source of the tree is not formatted by .clang-format.
# With --fix, formats them in place instead.
set -eu
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files '*.cpp' '*.h' '*.c')
else
    files=$(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print)
fi
[ -z "$files" ] && exit 0
if [ "${1:-}" = "--fix" ]; then
    echo "$files" | xargs clang-format -i
    exit 0
fi
log=$(mktemp)
if ! echo "$files" | xargs clang-format --dry-run --Werror >"$log" 2>&1; then
    grep -E '^[^ ].*: (error|warning):' "$log" | cut -d: -f1 | sort -u | sed 's/^/not formatted: /'
    rm -f "$log"
    echo "run scripts/check-format.sh --fix" >&2
    exit 1
fi
rm -f "$log"
