#!/bin/sh
# Plants includes in a small tree and checks that check-layers.sh passes the
# downward ones and fails, naming the file, on each upward or sideways one.
set -eu
check="$(cd "$(dirname "$0")" && pwd)/check-layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
failed=0

# plant <file> <included path>: a source of the tree that includes the path.
plant() {
    mkdir -p "$work/tree/$(dirname "$1")"
    printf '#include "%s"\n' "$2" >>"$work/tree/$1"
}

# expect pass|fail <case>: runs the check on the tree planted so far, then
# empties the tree.
expect() {
    if out=$("$check" "$work/tree" 2>&1); then got=pass; else got=fail; fi
    if [ "$got" != "$1" ]; then
        echo "FAILED: $2: expected $1, got $got: $out"
        failed=1
    elif [ "$1" = fail ] && ! printf '%s' "$out" | grep -q "$planted"; then
        echo "FAILED: $2: the report does not name $planted: $out"
        failed=1
    fi
    rm -rf "$work/tree"
}

plant client/model/A.cpp client/lib/B.h
plant client/app/tests/T.cpp client/alarm/C.h
plant client/alarm/D.cpp client/liveview/E.h
plant client/core/tests/F.cpp client/model/G.h
plant client/liveview/H.cpp zorvik/net/I.h
plant zorvik/net/J.cpp zorvik/base/K.h
plant zorvik/db/tests/L.cpp zorvik/base/M.h
plant client/map/N.cpp client/map/tests/O.h
plant platform/tests/A.cpp testsupport/B.h
plant zorvik/base/C.cpp platform/D.h
plant control/zorvik/E.cpp zorvik/base/F.h
plant plugins/sim/G.cpp converter/H.h
plant plugins/sim/tests/I.cpp converter/tests/J.h
plant service/handlers/K.cpp zorvik/db/L.h
plant service/tests/M.cpp control/N.h
plant client/app/tests/O.h service/tests/P.h
plant converter/tests/Q.cpp testsupport/R.h
plant converter/S.cpp libavcodec/T.h
plant wayhub/U.cpp zorvik/base/V.h
plant taskend/tests/W.cpp taskend/X.h
plant bench/Y.cpp service/Z.h
plant zorvik/net/tests/A.cpp zorvik/net/NetServerCore.h
plant service/B.cpp zorvik/net/NetTCPServer.h
plant service/tests/C.cpp zorvik/net/tests/NetTCPServerProbe.h
expect pass "includes of lower modules and of the module itself"

while read -r planted target; do
    plant "$planted" "$target"
    expect fail "$planted including $target"
done <<EOF
client/model/P.cpp client/core/Q.h
client/model/tests/P.cpp client/core/tests/Q.h
client/admin/tests/P.cpp client/app/Q.h
client/liveview/P.h client/map/Q.h
client/lib/P.cpp client/widgets/Q.h
zorvik/base/P.cpp zorvik/net/Q.h
zorvik/net/P.cpp zorvik/db/Q.h
zorvik/db/tests/P.cpp zorvik/net/Q.h
zorvik/base/P.cpp client/lib/Q.h
client/core/P.cpp zorvik/db/Q.h
client/newmodule/P.cpp client/lib/Q.h
client/core/P.cpp ../app/Q.h
testsupport/P.cpp platform/Q.h
platform/P.cpp zorvik/base/Q.h
platform/tests/P.cpp converter/Q.h
zorvik/net/P.cpp control/Q.h
control/P.cpp plugins/sim/Q.h
control/tests/P.cpp wayhub/Q.h
plugins/sim/P.cpp service/Q.h
plugins/sim/P.cpp zorvik/db/Q.h
service/P.cpp client/lib/Q.h
service/handlers/P.cpp bench/Q.h
service/tests/P.cpp client/core/tests/Q.h
client/app/P.cpp bench/Q.h
converter/P.cpp zorvik/base/Q.h
converter/tests/P.cpp service/tests/Q.h
converter/P.cpp platform/Q.h
converter/P.cpp taskend/Q.h
wayhub/P.cpp service/Q.h
wayhub/tests/P.cpp control/Q.h
wayhub/P.cpp converter/Q.h
taskend/P.cpp zorvik/base/Q.h
bench/P.cpp zorvik/db/Q.h
service/P.cpp zorvik/net/NetServerCore.h
service/tests/P.cpp zorvik/net/PacketList.h
bench/P.cpp zorvik/net/NetReaderPool.h
newfolder/P.cpp platform/Q.h
EOF

[ "$failed" -eq 0 ] && echo "check-layers.sh: every planted include judged as expected"
exit "$failed"
