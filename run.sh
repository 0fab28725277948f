#!/bin/sh
# Installs what is missing, builds, and starts the system: the service in
# console mode (its database is created on first start) and, when a display
# is there, the client.
set -eu
cd "$(dirname "$0")"
./scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
bin=$(pwd)/build/bin
if [ ! -x "$bin/MarluneService" ]; then
    echo "MarluneService is not built yet; the built deliverables are in $bin"
    exit 0
fi
home=${MARLUNE_HOME:-$bin}
ini="$home/MarluneServiceConfig.ini"
if [ ! -f "$ini" ]; then
    printf '[BaseInfo]\r\nDataBaseName=tavomarlune.db\r\nRunMode=1\r\nStartRunCompress=0\r\n' > "$ini"
fi
client_pid=""
if [ -n "${DISPLAY:-}" ] && [ -x "$bin/Marlune" ]; then
    (sleep 2; MARLUNE_HOME="$home" "$bin/Marlune") &
    client_pid=$!
fi
MARLUNE_HOME="$home" exec "$bin/MarluneService"
