#pragma once
// The recordings a simulated recorder holds: one folder per recorder under
// the home folder, filled at a channel's first use with a day of short
// recordings of several kinds (continuous, motion, alarm), named after
// their channel, times and kind so that no index is needed.

#include <cstdint>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Plugins::Sim {

enum class SimRecordKind : char { Continuous = 'C', Motion = 'M', Alarm = 'A' };

struct SimRecordFile {
    std::string name;  // file name inside the recorder's folder
    std::string path;
    int channel = 0;
    std::time_t start = 0;
    std::time_t end = 0;
    SimRecordKind kind = SimRecordKind::Continuous;
    uint64_t size = 0;

    // The kind code and keyword the client shows and searches by.
    int FileKind() const;
    std::string KeyStr() const;
};

struct SimSearch {
    int channel = 0;
    std::time_t from = 0;
    std::time_t to = 0;
    int fileKind = 0;    // 0 every kind
    std::string keyStr;  // empty: any
};

class CSimStore {
public:
    // root: the folder that holds one folder per recorder.
    CSimStore(std::string root, int fileSeconds);

    // Any thread. The recordings of a channel that overlap the search
    // window, in time order; false with the reason in error when the
    // channel's recordings could not be made.
    bool Find(const std::string& recorder, const SimSearch& search, std::vector<SimRecordFile>& found,
              std::string& error);
    // Any thread. A recording by its name; none for names that are not
    // recordings of this store (so no name reaches outside the folder).
    std::optional<SimRecordFile> Resolve(const std::string& recorder, const std::string& name) const;
    // A folder name for a recorder address: safe characters only.
    static std::string FolderName(const std::string& address);
    static std::optional<SimRecordFile> ParseName(const std::string& name);

private:
    bool Fill(const std::string& folder, const std::string& recorder, int channel, std::string& error);

    const std::string root_;
    const int fileSeconds_;
    std::mutex fillLock_;  // one channel's day is made once
};

}  // namespace Plugins::Sim
