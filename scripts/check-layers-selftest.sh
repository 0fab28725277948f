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
EOF

[ "$failed" -eq 0 ] && echo "check-layers.sh: every planted include judged as expected"
exit "$failed"
