/*
 * Appends time-stamped lines to one file per log name in a folder per day. Write checks the name,
 * builds the line, and then does all file work under one lock; the file is opened and closed for
 * each line.
 */
#include "client/core/Unit_Handler_ClientLog.h"

#include "client/lib/ZorvikWithStringUtility.h"

#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <mutex>

namespace Client {
namespace {

// One lock for the whole process, so separate TClientLog objects on the same folder do not mix
// their lines either.
std::mutex g_writeLock;

std::chrono::local_seconds Now() { return LocalNow(); }

std::string Today() {
    // Cuts the dashes out of the date: "2024-03-07 14:25:30" gives "20240307".
    std::string text = Lib::DateTimeToText(Now());
    return text.substr(0, 4) + text.substr(5, 2) + text.substr(8, 2);
}

// A name is a file name of its own, never a path.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

std::chrono::local_seconds LocalNow() {
    using namespace std::chrono;
    time_t now = system_clock::to_time_t(system_clock::now());
    tm parts{};
    // tm counts years from 1900 and months from 0, hence the additions below.
    localtime_r(&now, &parts);
    local_days day =
        local_days(year(parts.tm_year + 1900) / month(unsigned(parts.tm_mon + 1)) / unsigned(parts.tm_mday));
    return day + hours(parts.tm_hour) + minutes(parts.tm_min) + seconds(parts.tm_sec);
}

TClientLog::TClientLog(std::string folder) : folder_(std::move(folder)) {}

std::string TClientLog::FilePath(const std::string& name) const { return folder_ + Today() + "/" + name + ".log"; }

void TClientLog::Write(const std::string& name, const std::string& text) {
    if (!IsPlainName(name)) return;
    std::string line = Lib::DateTimeToText(Now()) + "  " + text + "\r\n";
    std::lock_guard guard(g_writeLock);
    std::string day = folder_ + Today();
    mkdir(day.c_str(), 0755);  // one level: a missing log folder loses the line
    std::string path = day + "/" + name + ".log";
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    // A missing file sets error and is created by "ab". A file of exactly 1048576 bytes is still
    // appended to; one byte more and "wb" empties it first.
    const char* mode = (!error && size > uint64_t(kMaxFileSize)) ? "wb" : "ab";
    if (FILE* file = std::fopen(path.c_str(), mode)) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    }
}

}  // namespace Client
