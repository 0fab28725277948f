#!/bin/sh
# Builds the request path's tests (the network library's, and the service's
# tests of hostile, misbehaving and pipelining peers) with the address and
# undefined-behaviour sanitizers in a build folder of their own, and runs
# them: any report of either sanitizer fails the run.
# MARLUNE_SANITIZER_DIR names another build folder (build-asan by default).
set -eu
cd "$(dirname "$0")/.."
dir=${MARLUNE_SANITIZER_DIR:-build-asan}
jobs=$(nproc 2>/dev/null || echo 2)
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -Wno-maybe-uninitialized"
link="-fsanitize=address,undefined"
# Only these test programs and what they start are built here.
targets="zorvik_frame_tests zorvik_pack_fuzz zorvik_tcp_tests service_hostile_tests service_unread_answers_tests
    service_pipelined_tests"

# Warnings are not errors here: the instrumentation makes the compiler's flow
# analysis warn falsely inside the standard library (the normal build keeps
# the tree free of warnings).
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARLUNE_WARNINGS_AS_ERRORS=OFF \
    -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" \
    -DCMAKE_EXE_LINKER_FLAGS="$link" -DCMAKE_SHARED_LINKER_FLAGS="$link" >/dev/null
# shellcheck disable=SC2086
cmake --build "$dir" -j "$jobs" --target $targets

# The first report of either sanitizer ends the process that made it with a
# failure, also in a program a test starts (the test then fails on its lost
# peer); leaks are reported at each process's end. The quarantine of freed
# memory is kept small: the tests that bound the service's memory measure it
# from outside, and a use right after a free is still caught.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:quarantine_size_mb=4:thread_local_quarantine_size_kb=64:allocator_release_to_os_interval_ms=100"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen
cd "$dir"
# Every test this folder built (the others are listed as not built).
ctest -E '_NOT_BUILT$|^layering' --output-on-failure -j "$jobs" --timeout 300 --no-tests=error
