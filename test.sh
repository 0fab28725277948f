#!/bin/sh
# Installs what is missing, builds everything and runs every test.
set -eu
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/check-format.sh
./scripts/check-layers.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARLUNE_WARNINGS_AS_ERRORS=ON
cmake --build build -j "$jobs"
export QT_QPA_PLATFORM=offscreen
(cd build && ctest --output-on-failure -j "$jobs" --timeout 300)
# The request path's tests once more, under the address and
# undefined-behaviour sanitizers (their own build folder, build-asan).
./scripts/sanitizer-tests.sh
