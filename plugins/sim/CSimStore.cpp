/*
 * Keeps each simulated recorder's files in a folder and uses the file names as the database. Find
 * first lets Fill make the channel's day if it has none, then scans the folder and filters by the
 * parsed names. Resolve goes the other way, from a name to a path and size. MakeName and ParseName
 * must agree on the format, because channel, times and kind are stored nowhere else. Filling runs
 * under a lock; scanning does not, and relies on files appearing under their final name when
 * complete.
 */
#include "plugins/sim/CSimStore.h"

#include "plugins/sim/CSimPicture.h"
#include "plugins/sim/SimTime.h"

#include "converter/CStreamWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace Plugins::Sim {
namespace {

namespace fs = std::filesystem;

// ParseName spells this extension out in its pattern, so both must change together.
constexpr const char* kExtension = ".mrs";
constexpr int kFileFps = 12;

struct Planned {
    int seconds;  // from midnight
    SimRecordKind kind;
};

// A recorder's day: continuous recordings every two hours, some motion and
// some alarm recordings in between.
std::vector<Planned> DayPlan() {
    // Gives 19 entries: 12 continuous, 4 motion and 3 alarm. They are grouped by kind, not by
    // time; Find sorts its results.
    std::vector<Planned> plan;
    for (int hour = 0; hour < 24; hour += 2) plan.push_back({hour * 3600, SimRecordKind::Continuous});
    for (int at : {3 * 3600 + 17 * 60 + 20, 9 * 3600 + 42 * 60 + 5, 15 * 3600 + 5 * 60 + 40, 20 * 3600 + 33 * 60 + 10})
        plan.push_back({at, SimRecordKind::Motion});
    for (int at : {7 * 3600 + 25 * 60, 13 * 3600 + 50 * 60 + 30, 18 * 3600 + 12 * 60 + 45})
        plan.push_back({at, SimRecordKind::Alarm});
    return plan;
}

std::time_t Midnight(std::time_t when) {
    std::tm parts{};
    localtime_r(&when, &parts);
    parts.tm_hour = parts.tm_min = parts.tm_sec = 0;
    // Lets mktime work out whether daylight saving applies at midnight, which can differ from the
    // time passed in.
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

std::string MakeName(int channel, std::time_t start, std::time_t end, SimRecordKind kind) {
    char text[96];
    std::snprintf(text, sizeof text, "CH%02d_%s_%s_%c%s", channel, CompactTime(start).c_str(), CompactTime(end).c_str(),
                  static_cast<char>(kind), kExtension);
    return text;
}

// Makes the whole file at once, without waiting for real time. The steps are chained, so a failed
// one skips the rest and its reason is returned.
bool WriteRecording(const std::string& path, const std::string& recorder, const SimRecordFile& file, int seconds,
                    std::string& error) {
    CSimPicture picture(352, 288, kFileFps);
    Convexa::StreamGenSettings settings;
    settings.width = picture.Width();
    settings.height = picture.Height();
    settings.fps = kFileFps;
    Convexa::CStreamWriter writer(settings);
    char title[96];
    std::snprintf(title, sizeof title, "CH%02d %s", file.channel, recorder.c_str());
    const char* state = file.kind == SimRecordKind::Motion  ? "MOTION"
                        : file.kind == SimRecordKind::Alarm ? "ALARM"
                                                            : "";
    auto draw = [&](int64_t index, uint8_t* y, uint8_t* u, uint8_t* v) {
        // The caption's clock starts at the file's start time and advances once every 12 pictures:
        // index 25 shows start + 2 seconds.
        SimCaption caption{title, FormatTime(file.start + static_cast<std::time_t>(index / kFileFps)), state};
        picture.Draw(index, caption, y, u, v);
    };
    if (writer.Open(path) && writer.WriteUntil(int64_t{seconds} * 1000, draw) && writer.Close()) return true;
    error = writer.LastError();
    return false;
}

// A kind code asks for every kind (0), scheduled recordings (the local and
// the recording server's code) or alarm recordings; other kinds (manual,
// downloaded) the recorder does not hold.
bool KindMatches(int code, const SimRecordFile& file) {
    if (code == 0) return true;
    if (file.kind == SimRecordKind::Continuous) return code == 106 || code == 201;
    // Motion and alarm recordings share these codes, so a search for 107 returns both; the keyword
    // tells them apart.
    return code == 107 || code == 205;
}

}  // namespace

int SimRecordFile::FileKind() const { return kind == SimRecordKind::Continuous ? 106 : 107; }

// Continuous recordings have no keyword, so a search with one never finds them.
std::string SimRecordFile::KeyStr() const {
    switch (kind) {
        case SimRecordKind::Motion:
            return "移动侦测";
        case SimRecordKind::Alarm:
            return "探头报警";
        default:
            return "";
    }
}

// The length is kept between 1 and 600 seconds, as the first search of a channel waits while its
// whole day is written.
CSimStore::CSimStore(std::string root, int fileSeconds)
    : root_(std::move(root)), fileSeconds_(std::clamp(fileSeconds, 1, 600)) {}

std::string CSimStore::FolderName(const std::string& address) {
    std::string name;
    for (char c : address) {
        bool safe = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
                    c == '_' || c == '.';
        name += safe ? c : '_';
    }
    // The prefix keeps an empty address from naming the root itself and ".." from naming its
    // parent: ".." becomes "_..".
    if (name.empty() || name[0] == '.') name.insert(0, "_");
    return name;
}

std::optional<SimRecordFile> CSimStore::ParseName(const std::string& name) {
    int channel = 0;
    char start[15] = {}, end[15] = {}, kind = 0;
    int consumed = 0;
    // sscanf returns 4 even when the extension does not match, but then %n is not reached and
    // consumed stays 0. Comparing it with the length also rejects trailing text such as ".part".
    // The widths of 14 leave room for the terminator in the 15-byte buffers.
    if (std::sscanf(name.c_str(), "CH%2d_%14[0-9]_%14[0-9]_%c.mrs%n", &channel, start, end, &kind, &consumed) != 4 ||
        consumed != static_cast<int>(name.size()))
        return std::nullopt;
    if (kind != 'C' && kind != 'M' && kind != 'A') return std::nullopt;
    auto from = ParseTime(start);
    auto to = ParseTime(end);
    if (!from || !to || *to < *from) return std::nullopt;
    SimRecordFile file;
    file.name = name;
    file.channel = channel;
    file.start = *from;
    file.end = *to;
    file.kind = static_cast<SimRecordKind>(kind);
    return file;
}

std::optional<SimRecordFile> CSimStore::Resolve(const std::string& recorder, const std::string& name) const {
    // Parsed before the path is built: the pattern has no place for a slash, so the name cannot
    // lead to another folder.
    std::optional<SimRecordFile> file = ParseName(name);
    if (!file) return std::nullopt;
    file->path = root_ + "/" + FolderName(recorder) + "/" + name;
    std::error_code error;
    file->size = fs::file_size(file->path, error);
    // A well-formed name without a file ends here, because its size cannot be read.
    if (error) return std::nullopt;
    return file;
}

// The caller holds fillLock_, so two searches cannot make the same day at once.
bool CSimStore::Fill(const std::string& folder, const std::string& recorder, int channel, std::string& error) {
    std::error_code fsError;
    fs::create_directories(folder, fsError);
    if (fsError) {
        error = "create_directories(" + folder + "): " + fsError.message();
        return false;
    }
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "CH%02d_", channel);
    // One complete recording of the channel, from whatever day, means nothing is made. Leftover
    // ".part" files do not count, since ParseName rejects them.
    for (const auto& entry : fs::directory_iterator(folder, fsError))
        if (entry.path().filename().string().rfind(prefix, 0) == 0 && ParseName(entry.path().filename().string()))
            return true;
    const std::time_t day = Midnight(std::time(nullptr));
    for (const Planned& planned : DayPlan()) {
        SimRecordFile file;
        file.channel = channel;
        file.start = day + planned.seconds;
        file.end = file.start + fileSeconds_;
        file.kind = planned.kind;
        const std::string path = folder + "/" + MakeName(channel, file.start, file.end, file.kind);
        // Written aside and renamed: a search never sees half a file.
        if (!WriteRecording(path + ".part", recorder, file, fileSeconds_, error)) {
            fs::remove(path + ".part", fsError);
            return false;
        }
        fs::rename(path + ".part", path, fsError);
        if (fsError) {
            error = "rename(" + path + "): " + fsError.message();
            return false;
        }
    }
    return true;
}

bool CSimStore::Find(const std::string& recorder, const SimSearch& search, std::vector<SimRecordFile>& found,
                     std::string& error) {
    const std::string folder = root_ + "/" + FolderName(recorder);
    {
        // Held for the filling alone, so scans can run side by side.
        std::lock_guard lock(fillLock_);
        if (!Fill(folder, recorder, search.channel, error)) return false;
    }
    found.clear();
    std::error_code fsError;
    for (const auto& entry : fs::directory_iterator(folder, fsError)) {
        std::optional<SimRecordFile> file = ParseName(entry.path().filename().string());
        if (!file || file->channel != search.channel) continue;
        // Both ends are inclusive: a file from 10:00:00 to 10:00:10 is found by a window that
        // begins at 10:00:10, but not by one that begins at 10:00:11.
        if (file->end < search.from || file->start > search.to) continue;
        if (!KindMatches(search.fileKind, *file)) continue;
        if (!search.keyStr.empty() && file->KeyStr().find(search.keyStr) == std::string::npos) continue;
        file->path = entry.path().string();
        file->size = fs::file_size(entry.path(), fsError);
        found.push_back(*file);
    }
    // Needed because a directory is listed in no particular order.
    std::sort(found.begin(), found.end(),
              [](const SimRecordFile& a, const SimRecordFile& b) { return a.start < b.start; });
    return true;
}

}  // namespace Plugins::Sim
