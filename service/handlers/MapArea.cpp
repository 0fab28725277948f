/*
 * Serves the map requests: pictures are stored as files in the map folder, while their rows, the
 * branches bound to them and the points placed on them live in the database. Pictures travel in
 * segments, one per request, with the bytes in the second part of the packet; no state is kept
 * between requests, so the client's segment fields steer the transfer. File helpers return a
 * message or null, and the handlers turn a message into a "-1" answer. File and row changes share
 * no transaction, so their order matters.
 */
#include "service/HandlerContext.h"
#include "service/HandlerTable.h"
#include "service/ObjectKinds.h"
#include "service/OperateLog.h"
#include "service/PublicInfo.h"
#include "service/handlers/Areas.h"
#include "service/handlers/MapFolder.h"
#include "zorvik/db/DBLinkerPool.h"
#include "zorvik/base/Guid.h"
#include "zorvik/base/Log.h"
#include "zorvik/net/NetPacket.h"
#include "zorvik/base/Pack.h"
#include "zorvik/base/StringUtils.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace Service {
namespace {

// Largest block read at once from a map file.
constexpr long kReadBlock = 131071;

// These texts reach the client as the error message. They are string literals with static
// lifetime, so the helpers can return the bare pointers.
const char* const kNoMapData = "地图数据为空";
const char* const kNoMapFolder = "创建地图根目录失败";
const char* const kOpenFailed = "打开地图文件失败";
const char* const kWriteFailed = "写地图文件数据失败";
const char* const kCloseFailed = "关闭文件句柄失败";
const char* const kSeekFailed = "fseek地图文件失败";
const char* const kReadFailed = "读取地图数据失败";
const char* const kDeleteFailed = "删除地图文件失败";

// Without a PublicInfo instance the text is dropped silently.
void WriteServiceLog(const std::string& category, const std::string& text) {
    if (PublicInfo* info = PublicInfo::Instance()) info->Log().Write(category, text);
}

// Appends one segment to the picture file; the first segment of an upload
// starts the file afresh so that the rest of an earlier, broken upload of
// the same name cannot end up in front of the picture. The message of the
// failure, or null.
const char* StoreSegment(const std::string& path, const std::string& data, bool first) {
    // "ab" adds at the end whatever the segment's number, so segments must arrive in order.
    FILE* file = std::fopen(path.c_str(), first ? "wb" : "ab");
    if (file == nullptr) return kOpenFailed;
    // The whole segment is written as one item, so 1 means every byte was taken. Empty data would
    // count as a failure; the upload handler refuses it beforehand.
    bool written = std::fwrite(data.data(), data.size(), 1, file) == 1;
    if (!written) {
        std::fclose(file);
        return kWriteFailed;
    }
    // Closing flushes buffered bytes, so a full disk may show up only here; the result has to be
    // checked.
    return std::fclose(file) == 0 ? nullptr : kCloseFailed;
}

// Reads size bytes from offset into out, block by block. The message of the
// failure, or null. A segment that reaches past the end of the file fails at
// once: waiting for the file to grow would only hold the actor.
const char* ReadSegment(const std::string& path, long offset, long size, std::string& out) {
    // This mode needs an existing file and does not truncate it.
    FILE* file = std::fopen(path.c_str(), "rb+");
    if (file == nullptr) return kOpenFailed;
    // Seeking past the end of a file normally succeeds, so an offset that is too large is reported
    // by the read below and not here.
    if (offset < 0 || std::fseek(file, offset, SEEK_SET) != 0) {
        std::fclose(file);
        return kSeekFailed;
    }
    std::vector<char> block;
    // A size of 300000 is read as blocks of 131071, 131071 and 37858 bytes. A size of zero or less
    // reads nothing and counts as success.
    for (long remaining = size; remaining > 0;) {
        long length = std::min(remaining, kReadBlock);
        block.resize(static_cast<size_t>(length));
        // One item of the full block length: a short read returns 0 and fails. Blocks read earlier
        // are then already in out, so the caller has to clear it.
        if (std::fread(block.data(), block.size(), 1, file) != 1) {
            std::fclose(file);
            return kReadFailed;
        }
        out.append(block.data(), block.size());
        remaining -= length;
    }
    std::fclose(file);
    return nullptr;
}

// Lets the removal of a map tell a picture that is already gone from one that cannot be deleted.
bool FileReadable(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

// Sets the Branch row's MapID (empty text unbinds); both keys required.
bool SetBranchMap(Zorvik::CNetPacket* packet, bool relate) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    std::string branchId, mapId;
    if (!h.RequireOneRecord() || !h.RequireField("BranchID", branchId) || !h.RequireField("MapID", mapId)) return false;
    // Unbinding stores empty text, the value that TMapRetrieveBranch filters out.
    if (!h.Execute("UPDATE Branch SET MapID = ? WHERE BranchID = ?", {relate ? mapId : "", branchId})) return false;
    h.WriteOperateLog((relate ? "分支添加地图,分支ID = " : "分支删除地图,分支ID = ") + branchId);
    return h.Ok();
}

// BranchID, RemoteHostID and ChannelID of a point, looked up from the
// object it stands for, so that removing the object finds its points.
bool PointOwners(Zorvik::CDBLinker& db, const std::string& objectKind, const std::string& objectId,
                 Zorvik::DBValues& owners) {
    // Starts with three empty texts in the order BranchID, RemoteHostID, ChannelID. An unknown
    // kind keeps them and still succeeds; false means that a lookup statement failed.
    owners = {"", "", ""};
    Zorvik::CDBRows rows;
    if (objectKind == MapObject::kBranch) {
        owners[0] = objectId;
    } else if (objectKind == MapObject::kRecorder) {
        if (!db.Select("SELECT BranchID FROM RemoteHost WHERE RemoteHostID = ?", {objectId}, rows)) return false;
        owners = {rows.Value(0, "BranchID"), objectId, ""};
    } else if (objectKind == MapObject::kChannel) {
        if (!db.Select("SELECT BranchID, RemoteHostID FROM Channel WHERE ChannelID = ?", {objectId}, rows))
            return false;
        owners = {rows.Value(0, "BranchID"), rows.Value(0, "RemoteHostID"), objectId};
    }
    return true;
}

bool TMapRetrieveDitMap(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    return h.Query("SELECT * FROM Map", {}) && h.Ok();
}

// One call stores one segment. With SegmentCount 3, segment 1 starts the file, 2 and 3 are
// appended, and 3 also inserts the Map row. With a count of 1, the same call does both.
bool TMapUploadDitMap(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    if (!h.RequireOneRecord()) return false;
    std::string guid = h.Field("MapGUID");
    std::string name, size;
    int order = Zorvik::StrToIntDef(h.Field("SegmentOrder"));
    int count = Zorvik::StrToIntDef(h.Field("SegmentCount"));
    if (!h.RequireField("MapName", name) || !h.RequireField("MapSize", size)) return false;
    const std::string& data = packet->GetRequestPart2();
    if (data.empty()) return h.Fail("-1", kNoMapData);
    // Both texts become part of a file path, so they are checked before the path is built.
    if (!MapFolder::IsPlainNamePart(guid) || !MapFolder::IsPlainNamePart(name)) return h.FailParameter();

    MapFolder folder = MapFolder::OfService();
    if (!folder.Create()) return h.Fail("-1", kNoMapFolder);
    std::string path = folder.FilePathOf(guid, name);
    if (const char* failure = StoreSegment(path, data, order == 1)) return h.Fail("-1", failure);

    // The row is inserted only once the last segment is on disk, so an upload that breaks off
    // leaves a partial file but no Map row.
    if (order == count) {
        std::string mapId = Zorvik::NewGuidString();
        if (!h.Execute("INSERT INTO Map (MapID, MapName, MapFilePath, MapSize, Comment) VALUES (?, ?, ?, ?, '')",
                       {mapId, name, path, size}))
            return false;
        // Only the last segment's answer carries the new MapID and the path, which a client has to
        // send back as MapFilePath to download the picture.
        h.Answer().Reset();
        h.Answer().AddFieldValue("MapID", 1, mapId);
        h.Answer().AddFieldValue("MapFilePath", 1, path);
        h.Answer().EndRecord();
        h.WriteOperateLog("上传地图成功,地图ID = " + mapId);
    }
    return h.Ok();
}

// SegmentNumber is used as a byte offset and not as an index: 131072 with a SegmentSize of 65536
// reads bytes 131072 to 196607. MapSize only has to be positive.
bool TMapDownloadDitMap(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    if (!h.RequireOneRecord()) return false;
    std::string path = h.Field("MapFilePath");
    int mapSize = Zorvik::StrToIntDef(h.Field("MapSize"));
    int segmentSize = Zorvik::StrToIntDef(h.Field("SegmentSize"));
    int segmentNumber = Zorvik::StrToIntDef(h.Field("SegmentNumber"));
    // The path comes from the request, so it has to pass the folder check before a file is opened.
    if (path.empty() || mapSize <= 0 || !MapFolder::OfService().Holds(path)) return h.FailParameter();
    std::string& out = packet->GetAnswerPart2();
    if (const char* failure = ReadSegment(path, segmentNumber, segmentSize, out)) {
        // Drops blocks read before the failure, so that the error answer carries no partial
        // picture.
        out.clear();
        return h.Fail("-1", failure);
    }
    return h.Ok();
}

// The file goes first and the rows after it. If the file cannot be deleted, the rows stay and the
// request can be repeated; if the rows fail, a repeat finds no file and goes on to them.
bool TMapRemoveDitMap(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    std::string mapId;
    if (!h.RequireOneRecord() || !h.RequireField("MapID", mapId)) return false;
    if (!h.Query("SELECT MapFilePath FROM Map WHERE MapID = ?", {mapId})) return false;
    std::string path = h.Answer().GetFieldValue("MapFilePath", 1);
    if (!path.empty()) {
        // Only pictures of the map folder are deleted; a path elsewhere (a
        // row imported from another installation) leaves the file alone.
        if (!MapFolder::OfService().Holds(path))
            WriteServiceLog("TMap.RemoveDitMap", "地图文件不在地图目录中,未删除: " + path);
        else if (FileReadable(path) && std::remove(path.c_str()) != 0)
            return h.Fail("-1", kDeleteFailed);
    }
    // Branch bindings, points and the map row go together, so no branch or point is left naming a
    // map that was removed.
    bool removed = h.Pool().Transaction([&mapId](Zorvik::CDBLinker& db) {
        return db.Execute("UPDATE Branch SET MapID = '' WHERE MapID = ?", {mapId}) &&
               db.Execute("DELETE FROM Map_Dit WHERE MapID = ?", {mapId}) &&
               db.Execute("DELETE FROM Map WHERE MapID = ?", {mapId});
    });
    if (!removed) return h.FailExecute();
    h.WriteOperateLog("删除地图,地图ID = " + mapId);
    return h.Ok();
}

bool TMapRelateBranch(Zorvik::CNetPacket* packet) { return SetBranchMap(packet, true); }

bool TMapUnRelateBranch(Zorvik::CNetPacket* packet) { return SetBranchMap(packet, false); }

bool TMapRetrieveBranch(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    // A NULL MapID is left out as well, because a comparison with NULL is not true.
    return h.Query("SELECT BranchID, MapID FROM Branch WHERE MapID <> ''", {}) && h.Ok();
}

// Replaces the points of a map: record 1 first removes every point of its
// map; a record of Kind "0" ends the request there (the client's way of
// clearing a map). Each record is stored whole or not at all.
bool TMapRelateDit(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    if (!h.RequireRecords()) return false;
    bool cleared = false;
    bool done = h.EachRecord([&h, &cleared](int row) {
        // Returns true so that the records after a Kind "0" are skipped without failing the
        // request.
        if (cleared) return true;
        std::string mapId, kind;
        if (!h.RequireField("MapID", mapId, row) || !h.RequireField("Kind", kind, row)) return false;
        bool first = row == 1;
        if (kind == "0") {
            cleared = true;
            // Only record 1 deletes here. At a later record the old points are already gone, and
            // deleting again would remove the points this request has just stored.
            return !first || h.Execute("DELETE FROM Map_Dit WHERE MapID = ?", {mapId});
        }
        std::string objectKind = h.Field("ObjectKind", row);
        std::string objectId = h.Field("ObjectID", row);
        Zorvik::DBValues point{mapId, objectKind, objectId, h.Field("X", row), h.Field("Y", row)};
        bool stored = h.Pool().Transaction([&](Zorvik::CDBLinker& db) {
            Zorvik::DBValues owners;
            // Shares the transaction with the insert, so if record 1 fails, the old points of the
            // map remain.
            if (first && !db.Execute("DELETE FROM Map_Dit WHERE MapID = ?", {mapId})) return false;
            if (!PointOwners(db, objectKind, objectId, owners)) return false;
            Zorvik::DBValues values = point;
            // Five point values followed by three owner values fill the eight placeholders in
            // column order.
            values.insert(values.end(), owners.begin(), owners.end());
            return db.Execute(
                "INSERT INTO Map_Dit (MapID, ObjectKind, ObjectID, X, Y, BranchID, RemoteHostID,"
                " ChannelID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                values);
        });
        if (!stored) return h.FailExecute();
        // Written after the transaction, once per stored point, with the user fields of that same
        // record.
        WriteOperateLog(h.Pool(), h.Field("UCode", row), h.Field("UIP", row), h.Field("UMac", row),
                        "关联地图点位,地图ID = " + mapId, h.PeerAddress());
        return true;
    });
    return done && h.Ok();
}

bool TMapRetrieveDit(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    return h.Query("SELECT * FROM Map_Dit", {}) && h.Ok();
}

}  // namespace

// Requests TMap.*.
void RegisterMapArea(CHandlerTable& table) {
    table.Set("TMap.RetrieveDitMap", TMapRetrieveDitMap);
    table.Set("TMap.UploadDitMap", TMapUploadDitMap);
    table.Set("TMap.DownloadDitMap", TMapDownloadDitMap);
    table.Set("TMap.RemoveDitMap", TMapRemoveDitMap);
    table.Set("TMap.RelateBranch", TMapRelateBranch);
    table.Set("TMap.UnRelateBranch", TMapUnRelateBranch);
    table.Set("TMap.RetrieveBranch", TMapRetrieveBranch);
    table.Set("TMap.RelateDit", TMapRelateDit);
    table.Set("TMap.RetrieveDit", TMapRetrieveDit);
}

}  // namespace Service
