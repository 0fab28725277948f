#pragma once
// Maps: pictures stored by the service that a branch may own. The list moves
// the picture files in segments of 262,144 bytes: a new map is uploaded when
// it is added, and a picture is downloaded into the home folder's Map/ the
// first time it is shown. GUI thread; FindByID and FindByBranch from any.

#include "client/model/Unit_Resource_List.h"

#include <cstdint>
#include <string>

namespace Client {

class TResourceHost;

class TMapInfo {
public:
    std::string MapID;
    // The service's path of the picture; before an upload the local file to send.
    std::string MapFilePath;
    std::string BranchID;
    int64_t MapSize = 0;
    std::string Comment;
    bool Seen = false;
};

class TMapInfoList : public TResourceList<TMapInfo> {
public:
    static constexpr int64_t kSegmentSize = 262144;

    explicit TMapInfoList(TResourceHost& info) : info_(info) {}

    TMapInfo* FindByID(const std::string& mapId);
    TMapInfo* FindByBranch(const std::string& branchId);
    int Retrieve();
    // Sends the local file map.MapFilePath; on success map holds the
    // service's MapID, MapFilePath and the size. An empty file sends nothing (0).
    int UploadDitMap(TMapInfo& map);
    // Uploads the picture and relates it to map.BranchID; on success the list owns map.
    int RelateBranch(TMapInfo* map);
    int RemoveDitMap(TMapInfo* map);
    // Fetches the picture into LocalFile(map) unless that file exists (then 0).
    int DownloadDitMap(const TMapInfo& map);

    // Home folder, "Map/", the file-name part of mapFilePath (after the last
    // backslash or slash); empty when that part names no file.
    std::string LocalFile(const std::string& mapFilePath) const;
    static int64_t SegmentCount(int64_t size) { return size / kSegmentSize + (size % kSegmentSize ? 1 : 0); }

private:
    std::string MapFolder() const;

    TResourceHost& info_;
};

}  // namespace Client
