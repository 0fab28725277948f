#!/bin/sh
# Takes docs/screenshots/*.png from the running client: runs the end-to-end
# cases (the real service, control and simulated device, the client driven
# the way an operator drives it) on a virtual X display, where the pictures
# the device draws into the panes show, and keeps what each case shoots.
#   scripts/screenshots.sh [gtest filter]
set -eu
cd "$(dirname "$0")/.."
filter=${1:-*}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)"
export MARLUNE_BIN="$PWD/build/bin" MARLUNE_SHOTS="$PWD/docs/screenshots" QT_QPA_PLATFORM=xcb
cd build/tests
for program in ./client_end_to_end*_tests; do
    xvfb-run -a -s "-screen 0 1280x1024x24" "$program" --gtest_filter="$filter"
done
