/*
 * Mirrors the service's maps and the branches they belong to, and moves the picture files in both
 * directions in numbered segments. RelateBranch builds on UploadDitMap: the upload supplies the
 * MapID that the relation needs, and the map joins the list after both succeed. Retrieve refreshes
 * list entries without fetching pictures; DownloadDitMap does that for one map at a time, with the
 * file under Map/ serving as the sign that it is already there.
 */
#include "client/model/Unit_Resource_MapInfo.h"

#include "client/model/Unit_Resource_Host.h"
#include "zorvik/base/Guid.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace Client {

using Lib::TZorvikPack;

namespace {

// Accepts both separators: "C:\pics\plan.bmp" and "pics/plan.bmp" both give "plan.bmp", and a path
// ending in a separator gives an empty name.
std::string FileNamePart(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Searches the file name alone, so a dot in a folder name is not taken for an extension.
// "Plan.BMP" gives ".bmp"; a name without a dot gives an empty string.
std::string LowerExtension(const std::string& path) {
    std::string name = FileNamePart(path);
    size_t dot = name.find_last_of('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    // The unsigned char parameter matters: std::tolower has undefined behaviour for negative char
    // values other than EOF.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

std::string UpperGuid() {
    std::string guid = Zorvik::NewGuidString();
    std::transform(guid.begin(), guid.end(), guid.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return guid;
}

}  // namespace

std::string TMapInfoList::MapFolder() const { return info_.Home() + "Map/"; }

std::string TMapInfoList::LocalFile(const std::string& mapFilePath) const {
    // The service names the file; only its last part is used so that the
    // copy always lands inside Map/.
    std::string name = FileNamePart(mapFilePath);
    // These names would denote the folder itself or its parent; DownloadDitMap gives up on the
    // empty result.
    if (name.empty() || name == "." || name == "..") return {};
    return MapFolder() + name;
}

TMapInfo* TMapInfoList::FindByID(const std::string& mapId) {
    return FindFirst([&](const TMapInfo& m) { return m.MapID == mapId; });
}

TMapInfo* TMapInfoList::FindByBranch(const std::string& branchId) {
    return FindFirst([&](const TMapInfo& m) { return m.BranchID == branchId; });
}

int TMapInfoList::Retrieve() {
    // Both answers first: the windows never see maps without their branches.
    TZorvikPack maps;
    maps.SetFunNo("TMap.RetrieveDitMap");
    bool haveMaps = info_.SendRequest(maps) && maps.Succeeded();
    TZorvikPack branches;
    branches.SetFunNo("TMap.RetrieveBranch");
    bool haveBranches = info_.SendRequest(branches) && branches.Succeeded();
    {
        std::lock_guard guard(Mutex());
        // The two answers apply independently: if the maps fail, the old entries stay and can
        // still take new branches.
        if (haveMaps) {
            ForEach([](TMapInfo& m) { m.Seen = false; });
            for (int rec = 1; rec <= maps.RecordCount(); ++rec) {
                std::string id = maps.FieldByName(rec, "MapID").AsString();
                TMapInfo* map = FindByID(id);
                if (!map) map = Append(std::make_unique<TMapInfo>());
                map->MapID = id;
                map->MapFilePath = maps.FieldByName(rec, "MapFilePath").AsString();
                map->MapSize = maps.FieldByName(rec, "MapSize").AsInteger();
                map->Comment = maps.FieldByName(rec, "Comment").AsString();
                if (map->Comment.empty()) map->Comment = ".bmp";
                map->Seen = true;
            }
            // Runs before the branches are applied, so a branch row for a map that is gone finds
            // no entry and is skipped.
            RemoveIf([](const TMapInfo& m) { return !m.Seen; });
        }
        if (haveBranches)
            for (int rec = 1; rec <= branches.RecordCount(); ++rec)
                if (TMapInfo* map = FindByID(branches.FieldByName(rec, "MapID").AsString()))
                    map->BranchID = branches.FieldByName(rec, "BranchID").AsString();
    }
    if (!haveMaps && !haveBranches) return 0;
    info_.Settle();
    return 1;
}

// Works on the caller's map and leaves the list alone. MapSize is set before sending, so it may
// have changed even when the result is 0; MapID and MapFilePath change on success.
int TMapInfoList::UploadDitMap(TMapInfo& map) {
    std::error_code error;
    std::filesystem::create_directories(MapFolder(), error);
    // One GUID goes with all segments of this upload and marks them as belonging together.
    std::string guid = UpperGuid();
    if (guid.empty()) return 0;
    std::ifstream file(map.MapFilePath, std::ios::binary);
    if (!file) {
        info_.WriteLog("Map", "UploadDitMap: cannot open " + map.MapFilePath);
        return 0;
    }
    file.seekg(0, std::ios::end);
    int64_t size = file.tellg();
    file.seekg(0);
    map.MapSize = size;
    // For 600,000 bytes this is 3: two full segments of 262,144 and a last one of 75,712.
    int64_t count = SegmentCount(size);
    std::string name = FileNamePart(map.MapFilePath);
    std::string ext = LowerExtension(map.MapFilePath);
    std::string buffer(kSegmentSize, '\0');
    TZorvikPack pack;
    int64_t order = 0;
    bool answered = false;
    while (order < count) {
        file.read(buffer.data(), kSegmentSize);
        // The last read usually comes up short, so the byte count, not the buffer size, decides
        // how much is sent.
        std::streamsize got = file.gcount();
        if (got <= 0) break;
        pack.Clear();
        pack.SetFunNo("TMap.UploadDitMap");
        info_.AddOperatorFields(pack, 1);
        pack.SetFieldValue(1, "MapGUID", guid);
        pack.SetFieldValue(1, "MapName", name);
        pack.SetFieldValue(1, "MapSize", std::to_string(size));
        pack.SetFieldValue(1, "SegmentCount", std::to_string(count));
        pack.SetFieldValue(1, "SegmentOrder", std::to_string(order + 1));
        pack.SetFieldValue(1, "Source_Size", std::to_string(got));
        pack.SetFieldValue(1, "Comment", ext);
        std::string attachment = buffer.substr(0, size_t(got));
        if (!info_.SendRequestEx(pack, attachment) || !pack.Succeeded()) return 0;
        answered = true;
        ++order;
    }
    // An empty file has no segment to send and so no map on the service.
    if (!answered) return 0;
    // The pack still holds the answer to the last segment. From here MapFilePath is the service's
    // path and the local one is gone.
    map.MapID = pack.FieldByName(1, "MapID").AsString();
    map.MapFilePath = pack.FieldByName(1, "MapFilePath").AsString();
    return 1;
}

// On 0 the caller still owns map, even if the upload succeeded; its MapID and MapFilePath may by
// then be the service's.
int TMapInfoList::RelateBranch(TMapInfo* map) {
    if (!UploadDitMap(*map)) return 0;
    TZorvikPack pack;
    pack.SetFunNo("TMap.RelateBranch");
    info_.AddOperatorFields(pack, 1);
    pack.SetFieldValue(1, "MapID", map->MapID);
    pack.SetFieldValue(1, "BranchID", map->BranchID);
    if (!info_.SendRequest(pack) || !pack.Succeeded()) {
        // The service stored the picture and its row with the last segment:
        // a map no branch points at must not stay behind.
        TZorvikPack remove;
        remove.SetFunNo("TMap.RemoveDitMap");
        info_.AddOperatorFields(remove, 1);
        remove.SetFieldValue(1, "MapID", map->MapID);
        if (!info_.SendRequest(remove) || !remove.Succeeded())
            info_.WriteLog("Map", "RelateBranch: uploaded map " + map->MapID + " left on the service");
        return 0;
    }
    if (map->Comment.empty()) map->Comment = LowerExtension(map->MapFilePath);
    // The list takes ownership only now, past the last failure exit.
    Append(std::unique_ptr<TMapInfo>(map));
    info_.Settle();
    return 1;
}

int TMapInfoList::RemoveDitMap(TMapInfo* map) {
    // A retrieve that ran while the request waited may have freed map.
    std::string id = map->MapID;
    TZorvikPack pack;
    pack.SetFunNo("TMap.RemoveDitMap");
    info_.AddOperatorFields(pack, 1);
    pack.SetFieldValue(1, "MapID", id);
    if (!info_.SendRequest(pack) || !pack.Succeeded()) return 0;
    RemoveIf([&](const TMapInfo& each) { return each.MapID == id; });
    info_.Settle();
    return 1;
}

// Returns 1 only when this call wrote the file; 0 covers both a failure and a picture that is
// already present.
int TMapInfoList::DownloadDitMap(const TMapInfo& map) {
    std::error_code error;
    std::filesystem::create_directories(MapFolder(), error);
    std::string local = LocalFile(map.MapFilePath);
    if (local.empty() || std::filesystem::exists(local, error)) return 0;
    std::ofstream file(local, std::ios::binary | std::ios::trunc);
    if (!file) return 0;
    int64_t count = SegmentCount(map.MapSize);
    int64_t offset = 0;
    for (int64_t order = 1; order <= count; ++order) {
        // The last segment asks for the remainder unless the size divides evenly: 600,000 bytes
        // end with 75,712, while 524,288 bytes end with a full segment.
        int64_t segment = order == count && map.MapSize % kSegmentSize ? map.MapSize % kSegmentSize : kSegmentSize;
        TZorvikPack pack;
        pack.SetFunNo("TMap.DownloadDitMap");
        pack.SetFieldValue(1, "MapFilePath", map.MapFilePath);
        pack.SetFieldAsInteger(1, "MapSize", map.MapSize);
        pack.SetFieldValue(1, "SegmentCount", std::to_string(count));
        pack.SetFieldValue(1, "SegmentOrder", std::to_string(order));
        pack.SetFieldValue(1, "SegmentSize", std::to_string(segment));
        // SegmentNumber is a byte offset, not an index: order 3 gives 524,288.
        pack.SetFieldValue(1, "SegmentNumber", std::to_string((order - 1) * kSegmentSize));
        std::string attachment;
        if (!info_.SendRequestEx(pack, attachment) || !pack.Succeeded()) {
            file.close();
            // The partial file must go, or the exists test above would take it for a finished
            // picture and block another attempt. It is closed first because Windows may refuse to
            // delete an open file.
            std::filesystem::remove(local, error);
            return 0;
        }
        info_.Settle();
        if (attachment.empty()) break;
        file.seekp(offset);
        file.write(attachment.data(), std::streamsize(attachment.size()));
        offset += int64_t(attachment.size());
    }
    file.close();
    // Tested after close, which flushes the buffer, so a write that fails at the very end, for
    // example on a full disk, is noticed too.
    if (!file) {
        std::filesystem::remove(local, error);
        return 0;
    }
    return 1;
}

}  // namespace Client
