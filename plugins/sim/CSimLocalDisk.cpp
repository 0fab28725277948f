/*
 * Finds the pictures and recordings that belong to one recorder channel below a folder, and
 * deletes single pictures. Find walks the tree and lets Classify judge each file by its name,
 * which supplies the start time and kind; files that pass the filters are returned in order of
 * time. The end of a recording made by the client is not in its name, so StreamFileMs works it out
 * from the packet headers.
 */
#include "plugins/sim/CSimLocalDisk.h"

#include "plugins/sim/CSimStore.h"
#include "plugins/sim/SimTime.h"

#include "converter/StreamFileFormat.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

namespace Plugins::Sim {
namespace {

namespace fs = std::filesystem;

// Folders below the client's folder that a search still looks into.
constexpr int kMaxDepth = 3;

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsPictureName(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return EndsWith(lower, ".jpg") || EndsWith(lower, ".jpeg") || EndsWith(lower, ".bmp");
}

// "<recorder>_CHnn_<14 digits>[_n].<ext>": what the device writes for a
// snapshot or a recording of the client. Gives the start time.
std::optional<std::time_t> DeviceFileTime(const std::string& name, const std::string& prefix, const char* extension) {
    // The prefix ends in "_" and the extension starts with ".", so the two cannot overlap and the
    // length computed below cannot go under zero.
    if (name.rfind(prefix, 0) != 0 || !EndsWith(name, extension)) return std::nullopt;
    std::string rest = name.substr(prefix.size(), name.size() - prefix.size() - std::strlen(extension));
    // When the rest is all digits the search gives npos, which is above 14 and passes; a fifteenth
    // digit then lands in the tail and is refused for not being "_".
    if (rest.size() < 14 || rest.find_first_not_of("0123456789", 0) < 14) return std::nullopt;
    const std::string tail = rest.substr(14);
    // "_2", "_3": a second file of the same second. Quick pictures ("_Q1") are no snapshots.
    if (!tail.empty() &&
        (tail[0] != '_' || tail.size() < 2 || tail.find_first_not_of("0123456789", 1) != std::string::npos))
        return std::nullopt;
    return ParseTime(rest.substr(0, 14));
}

// Gives none for a file that is not of the wanted type or channel. The client's own names are
// tried first, then, for recordings only, the recorder's.
std::optional<SimLocalFile> Classify(const fs::path& path, const SimLocalSearch& search) {
    const std::string name = path.filename().string();
    char channel[8];
    std::snprintf(channel, sizeof channel, "CH%02d_", search.channel);
    const std::string prefix = CSimStore::FolderName(search.hostAddress) + "_" + channel;
    SimLocalFile file;
    file.path = path.string();
    if (search.fileType == 1) {
        auto start = DeviceFileTime(name, prefix, ".jpg");
        if (!start) return std::nullopt;
        // A picture is a moment, so it starts and ends in the same second.
        file.start = file.end = *start;
        file.fileKind = CSimLocalDisk::kManualPicture;
        return file;
    }
    if (auto start = DeviceFileTime(name, prefix, ".mrs")) {
        file.start = *start;
        // Milliseconds are rounded up to whole seconds: 2500 gives 3499 / 1000 = 3. An unreadable
        // or empty stream counts 0 and still gets one second.
        file.end = *start + std::max<std::time_t>(1, (CSimLocalDisk::StreamFileMs(file.path) + 999) / 1000);
        file.fileKind = CSimLocalDisk::kManualRecording;
        return file;
    }
    // A recording downloaded from a recorder keeps the recorder's name for it.
    std::optional<SimRecordFile> downloaded = CSimStore::ParseName(name);
    // A recorder's name is matched by channel alone; the host address is not compared here.
    if (!downloaded || downloaded->channel != search.channel) return std::nullopt;
    file.start = downloaded->start;
    file.end = downloaded->end;
    file.fileKind = CSimLocalDisk::kDownloadedRecording;
    return file;
}

bool KindMatches(const SimLocalSearch& search, int fileKind) {
    // The code for "every kind" depends on the file type: 1 for pictures, 0 for recordings.
    const int every = search.fileType == 1 ? 1 : 0;
    return search.fileKind == every || search.fileKind == fileKind;
}

}  // namespace

// An empty or missing folder gives an empty result, not an error.
std::vector<SimLocalFile> CSimLocalDisk::Find(const SimLocalSearch& search) {
    std::vector<SimLocalFile> found;
    std::error_code error;
    if (search.folder.empty() || !fs::is_directory(search.folder, error)) return found;
    fs::recursive_directory_iterator it(search.folder, fs::directory_options::skip_permission_denied, error);
    // A failure to open or advance ends the walk, and what was found by then is still sorted and
    // returned.
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_directory(error)) {
            // Entries directly in the search folder have depth 0, so a folder at depth 3 is not
            // entered, and files are seen at most three folders down.
            if (it.depth() >= kMaxDepth) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(error)) continue;
        std::optional<SimLocalFile> file = Classify(it->path(), search);
        // Keeps files that overlap the period, both ends included: a recording that ends exactly
        // at search.from still counts.
        if (!file || file->end < search.from || file->start > search.to || !KindMatches(search, file->fileKind))
            continue;
        // Matches the file name only, not its folders, and respects case.
        if (!search.keyStr.empty() && it->path().filename().string().find(search.keyStr) == std::string::npos) continue;
        file->size = it->file_size(error);
        found.push_back(*file);
    }
    // Directory order is unspecified, so the path decides between files with the same start and
    // keeps the result stable.
    std::sort(found.begin(), found.end(), [](const SimLocalFile& a, const SimLocalFile& b) {
        return a.start != b.start ? a.start < b.start : a.path < b.path;
    });
    return found;
}

// Refuses anything but an existing regular file with a picture extension, so a recording or a
// folder cannot be removed through it. On false, error holds the text to show.
bool CSimLocalDisk::DeletePicture(const std::string& path, std::string& error) {
    std::error_code fsError;
    if (path.empty() || !IsPictureName(path) || !fs::is_regular_file(path, fsError)) {
        error = "not a picture file: " + path;
        return false;
    }
    if (!fs::remove(path, fsError)) {
        error = "remove(" + path + "): " + fsError.message();
        return false;
    }
    return true;
}

// Reads the packet headers only and skips their contents, so long recordings stay cheap to
// measure. A file without a valid media header gives 0.
int64_t CSimLocalDisk::StreamFileMs(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    uint8_t header[Convexa::kMediaHeaderSize];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) || !Convexa::ReadMediaHeader(header, sizeof header))
        return 0;
    int64_t last = 0;
    uint8_t packet[Convexa::kPacketHeaderSize];
    while (in.read(reinterpret_cast<char*>(packet), sizeof packet)) {
        std::optional<Convexa::PacketHeader> parsed = Convexa::ReadPacketHeader(packet);
        // Damage part way through ends the count but keeps the time reached so far.
        if (!parsed) break;
        // Takes the largest time, not the latest read, so packets out of order do not shorten the
        // result: 0, 80, 40 gives 80.
        last = std::max<int64_t>(last, parsed->timeMs);
        in.seekg(parsed->length, std::ios::cur);
    }
    return last;
}

}  // namespace Plugins::Sim
