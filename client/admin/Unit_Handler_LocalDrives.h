#pragma once
// The computer's drives that recordings may go to: every mounted volume
// except optical media and the kernel's own file systems, with its sizes
// and kind in the pages' words. Any thread.

#include <cstdint>
#include <string>
#include <vector>

namespace Client {

struct TLocalDrive {
    std::string Root;
    int64_t Total = 0;
    int64_t Free = 0;
    std::string Kind;
};

class TLocalDrives {
public:
    static std::vector<TLocalDrive> List();
    // "网络磁盘", "RAM", "可移动磁盘", "固定磁盘" or "未知的磁盘类型".
    static const char* KindOf(const std::string& fileSystem);
    // Whether a volume of this file system can hold recordings.
    static bool IsRecordable(const std::string& fileSystem);
    // The path list with root added or removed ("|" between entries).
    static std::string AddPath(const std::string& paths, const std::string& root);
    static std::string RemovePath(const std::string& paths, const std::string& root);
    static bool HasPath(const std::string& paths, const std::string& root);
};

}  // namespace Client
