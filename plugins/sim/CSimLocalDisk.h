#pragma once
// The client's own disk as the simulated device sees it: the recordings and
// snapshots the device wrote into the client's folder and the recordings
// downloaded there. A search names the folder; files are found by their
// names (recorder address, channel and time), so no index is needed.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace Plugins::Sim {

struct SimLocalSearch {
    std::string folder;       // the client's folder for this user
    std::string hostAddress;  // the recorder's address
    int channel = 0;
    std::time_t from = 0;
    std::time_t to = 0;
    int fileType = 0;    // 0 recordings, 1 pictures
    int fileKind = 0;    // 0 every recording, 1 every picture, or one kind code
    std::string keyStr;  // part of the file name; empty: any
};

struct SimLocalFile {
    std::string path;
    std::time_t start = 0;
    std::time_t end = 0;
    int fileKind = 0;
    uint64_t size = 0;
};

class CSimLocalDisk {
public:
    // Kind codes of the files on the client's disk.
    static constexpr int kManualRecording = 101;
    static constexpr int kDownloadedRecording = 102;
    static constexpr int kManualPicture = 104;

    // Any thread. The files of the search's channel that overlap its window,
    // in time order.
    static std::vector<SimLocalFile> Find(const SimLocalSearch& search);
    // Any thread. Removes a picture file; false with the reason in error for
    // anything that is not an existing picture.
    static bool DeletePicture(const std::string& path, std::string& error);
    // The length in milliseconds of a stream file of ours, 0 when unreadable.
    static int64_t StreamFileMs(const std::string& path);
};

}  // namespace Plugins::Sim
