#!/bin/sh
# Fails when a source of the client or of zorvik/ (tests included) includes a
# module above its own or beside it. The client's modules, lowest first:
#   lib, model, core, widgets, dialogs, then liveview, playback, map and admin
#   (which never include each other), alarm, app.
# zorvik/: base, then net and db (which never include each other); nothing in
# zorvik/ includes the client, and the client never includes zorvik/db. A module the order does not know fails too,
# so that a new folder is placed in it (here and in the README).
#
# Usage: check-layers.sh [tree]   (the tree this script belongs to by default)
set -eu
tree=${1:-"$(dirname "$0")/.."}
cd "$tree"
files=$(find client zorvik \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -type f 2>/dev/null | sort)
[ -z "$files" ] && exit 0
# shellcheck disable=SC2086
awk '
BEGIN {
    rank["client/lib"] = 0;      rank["client/model"] = 1;    rank["client/core"] = 2
    rank["client/widgets"] = 3;  rank["client/dialogs"] = 4;  rank["client/liveview"] = 5
    rank["client/playback"] = 5; rank["client/map"] = 5;      rank["client/admin"] = 5
    rank["client/alarm"] = 6;    rank["client/app"] = 7
    rank["zorvik/base"] = 0;     rank["zorvik/net"] = 1;      rank["zorvik/db"] = 1
    bad = 0
}
# "client/<module>" or "zorvik/<module>" from a path.
function moduleOf(path,    parts) {
    split(path, parts, "/")
    return parts[1] "/" parts[2]
}
function family(module) { return substr(module, 1, index(module, "/") - 1) }
FNR == 1 {
    from = moduleOf(FILENAME)
    if (!(from in rank)) {
        printf "%s: module %s is not in the module order (scripts/check-layers.sh, README)\n", FILENAME, from
        bad = 1
    }
}
/^[ \t]*#[ \t]*include[ \t]*"/ {
    target = $0
    sub(/^[^"]*"/, "", target)
    sub(/".*$/, "", target)
    if (target ~ /(^|\/)\.\.\//) {
        printf "%s:%d: include \"%s\" climbs out of its folder: name it from the top of the tree\n", FILENAME, FNR, target
        bad = 1
        next
    }
    if (target !~ /^(client|zorvik)\//) next
    to = moduleOf(target)
    if (to == from || !(from in rank)) next
    if (family(to) != family(from)) {
        if (family(from) == "zorvik") {
            printf "%s:%d: includes %s: zorvik/ never includes the client\n", FILENAME, FNR, target
            bad = 1
        } else if (to == "zorvik/db") {
            printf "%s:%d: includes %s: only the service uses zorvik/db\n", FILENAME, FNR, target
            bad = 1
        }
        next
    }
    if (!(to in rank)) {
        printf "%s:%d: includes %s: module %s is not in the module order\n", FILENAME, FNR, target, to
        bad = 1
    } else if (rank[to] > rank[from]) {
        printf "%s:%d: includes %s: %s is above %s\n", FILENAME, FNR, target, to, from
        bad = 1
    } else if (rank[to] == rank[from]) {
        printf "%s:%d: includes %s: %s and %s stand beside each other\n", FILENAME, FNR, target, to, from
        bad = 1
    }
}
END { exit bad }
' $files
