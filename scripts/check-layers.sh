#!/bin/sh
# Fails when a source (tests included) includes a module above its own or
# beside it. The top-level folders, lowest first:
#   testsupport;
#   platform, converter and taskend (which include nothing of each other);
#   zorvik;
#   control and wayhub (which never include each other);
#   plugins; service; client; bench.
# The converter, Wayhub and Taskend include nothing of each other either.
# Within client/, lowest first: lib, model, core, widgets, dialogs, then
# liveview, playback, map and admin (which never include each other), alarm,
# app. Within zorvik/: base, then net and db (which never include each other);
# only the service uses zorvik/db. The request server's inside (its core,
# stages, pools and lists) is included only within zorvik/net: everything
# else sees CNetTCPServer, and tests look inside through
# zorvik/net/tests/NetTCPServerProbe.h. A folder or module the order does not
# know fails too, so that a new one is placed in it (here and in the README).
#
# Usage: check-layers.sh [tree]   (the tree this script belongs to by default)
set -eu
tree=${1:-"$(dirname "$0")/.."}
cd "$tree"
# Every top-level folder but hidden ones and build folders (those holding a
# CMakeCache.txt), whose generated sources are no module's.
folders=$(for d in */; do
    d=${d%/}
    [ -d "$d" ] && [ ! -f "$d/CMakeCache.txt" ] && echo "$d"
done)
[ -z "$folders" ] && exit 0
# shellcheck disable=SC2086
files=$(find $folders \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -type f 2>/dev/null | sort)
[ -z "$files" ] && exit 0
# shellcheck disable=SC2086
awk -v folders="$folders" '
BEGIN {
    top["testsupport"] = 0
    top["platform"] = 1;         top["converter"] = 1;       top["taskend"] = 1
    top["zorvik"] = 2
    top["control"] = 3;          top["wayhub"] = 3
    top["plugins"] = 4;          top["service"] = 5;         top["client"] = 6
    top["bench"] = 7
    inner["client/lib"] = 0;      inner["client/model"] = 1;   inner["client/core"] = 2
    inner["client/widgets"] = 3;  inner["client/dialogs"] = 4; inner["client/liveview"] = 5
    inner["client/playback"] = 5; inner["client/map"] = 5;     inner["client/admin"] = 5
    inner["client/alarm"] = 6;    inner["client/app"] = 7
    inner["zorvik/base"] = 0;     inner["zorvik/net"] = 1;     inner["zorvik/db"] = 1
    deliverable["converter"] = 1; deliverable["wayhub"] = 1;  deliverable["taskend"] = 1
    inside = "^zorvik/net/(NetServerCore|NetIntake|NetPool|NetReaderPool|NetReader|NetWriterPool|NetWriter|" \
             "NetWorkerPool|NetWorker|NetSweeper|PacketList|NetContextList)\\.h$"
    split(folders, list, "\n")
    for (i in list) present[list[i]] = 1
    bad = 0
}
# The folders with an order of their own modules inside.
function fine(folder) { return folder == "client" || folder == "zorvik" }
function folderOf(path,    parts) {
    split(path, parts, "/")
    return parts[1]
}
# "client/<module>", "zorvik/<module>" or the top-level folder from a path.
function moduleOf(path,    parts) {
    split(path, parts, "/")
    return fine(parts[1]) ? parts[1] "/" parts[2] : parts[1]
}
function known(module) {
    return fine(folderOf(module)) ? (module in inner) : (module in top)
}
# The rank that orders two modules: within one folder its own order, else
# the folders order.
function rankOf(module, other) {
    return folderOf(module) == folderOf(other) ? inner[module] : top[folderOf(module)]
}
FNR == 1 {
    from = moduleOf(FILENAME)
    if (!known(from)) {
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
    if (index(target, "/") == 0) next
    folder = folderOf(target)
    if (!(folder in top) && !(folder in present)) next
    to = moduleOf(target)
    if (to == from || !known(from)) next
    if (!known(to)) {
        printf "%s:%d: includes %s: module %s is not in the module order\n", FILENAME, FNR, target, to
        bad = 1
    } else if (folderOf(to) in deliverable && folderOf(from) in deliverable) {
        printf "%s:%d: includes %s: the converter, Wayhub and Taskend include nothing of each other\n", FILENAME, FNR, target
        bad = 1
    } else if (target ~ inside) {
        printf "%s:%d: includes %s: the inside of the request server is for zorvik/net only (use CNetTCPServer)\n", FILENAME, FNR, target
        bad = 1
    } else if (to == "zorvik/db" && folderOf(from) != "zorvik" && from != "service") {
        printf "%s:%d: includes %s: only the service uses zorvik/db\n", FILENAME, FNR, target
        bad = 1
    } else if (rankOf(to, from) > rankOf(from, to)) {
        printf "%s:%d: includes %s: %s is above %s\n", FILENAME, FNR, target, to, from
        bad = 1
    } else if (rankOf(to, from) == rankOf(from, to)) {
        printf "%s:%d: includes %s: %s and %s stand beside each other\n", FILENAME, FNR, target, to, from
        bad = 1
    }
}
END { exit bad }
' $files
