#!/bin/sh
# Times the converter against the ffmpeg program doing the same work: the
# same recorded streams decoded, the same encoders, picture size and bit
# rates, one conversion a run. Prints the median wall time of each and the
# ratio converter / ffmpeg.
#
# usage: converter/bench/bench_convert.sh [BUILD_DIR] [SECONDS] [RUNS]
set -eu
build=${1:-build}
seconds=${2:-30}
runs=${3:-5}
bin=$(cd "$build/bin" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bin/streamgen" "$work/in.mls" "$seconds"
"$bin/streamdemux" "$work/in.mls" "$work/in"

# One command, timed from outside; prints wall seconds.
wall() {
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", e - s }'
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# case name, converter arguments, output name, ffmpeg encoder arguments
run_case() {
    name=$1 cvx_args=$2 out=$3 ff_args=$4
    : >"$work/cvx.times"
    : >"$work/ff.times"
    i=0
    while [ "$i" -lt "$runs" ]; do
        # shellcheck disable=SC2086
        wall "$bin/convexa_run" "$work/in.mls" "$work/c-$out" $cvx_args >>"$work/cvx.times"
        # shellcheck disable=SC2086
        wall ffmpeg -nostdin -y -f h264 -framerate 25 -i "$work/in.h264" -f mulaw -ar 8000 -ac 1 -i "$work/in.ul" \
            -map 0:v -map 1:a -b:v 500k -bt 500k -minrate 500k -maxrate 500k -bufsize 500k -g 12 \
            -b:a 32k $ff_args "$work/f-$out" >>"$work/ff.times"
        i=$((i + 1))
    done
    c=$(median <"$work/cvx.times")
    f=$(median <"$work/ff.times")
    printf '%-16s converter %6.3f s   ffmpeg %6.3f s   ratio %5.2f\n' "$name" "$c" "$f" "$(awk -v c="$c" -v f="$f" 'BEGIN { print c / f }')"
}

echo "input: ${seconds} s, 352x288, 25 fps, 8 kHz mono; median of $runs runs"
run_case "xvid+mp2 avi" "" out.avi "-c:v libxvid -vtag XVID -c:a mp2 -ar 16000"
run_case "h264+aac mp4" "--preset 2" out.mp4 "-c:v libx264 -c:a aac"
run_case "wmv2+wmav2 wmv" "--preset 1" out.wmv "-c:v wmv2 -c:a wmav2"
