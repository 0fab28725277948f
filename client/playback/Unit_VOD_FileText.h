#pragma once
// Texts the playback window shows for found files, and the kind entries the
// search offers per location and page.

#include <string>
#include <utility>
#include <vector>

namespace Client {

class TVODFileText {
public:
    // "1天1小时" style span between two date-time texts; empty under one second.
    static std::string FormatDuration(const std::string& end, const std::string& start);
    static std::string KindText(int fileKind, int location);
    static std::string LocationText(int location);
    // (text, code) entries of the kind box; location 1..3, picture page or not.
    static std::vector<std::pair<std::string, int>> KindEntries(int location, bool picturePage);
};

}  // namespace Client
