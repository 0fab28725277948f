#pragma once
// The client's own logs: <home>/log/yyyymmdd/<Name>.log, one line per event
// ("yyyy-mm-dd hh:nn:ss", two blanks, the text, CR LF). A file over 1 MiB is
// started anew. The day folder is made when missing; when the log folder
// itself is missing the line is lost.
//
// Any thread: lines written at the same moment never mix.

#include <chrono>
#include <string>

namespace Client {

// The local time now, to the second.
std::chrono::local_seconds LocalNow();

class TClientLog {
public:
    static constexpr long long kMaxFileSize = 1048576;

    // folder: the log folder, ending in "/".
    explicit TClientLog(std::string folder);

    void Write(const std::string& name, const std::string& text);
    // The file a line of name goes to today.
    std::string FilePath(const std::string& name) const;

private:
    std::string folder_;
};

}  // namespace Client
