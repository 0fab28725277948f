/*
 * Lists the mounted volumes that can take recordings and edits path lists held as one string. List
 * filters by IsRecordable and labels by KindOf; AddPath, RemovePath and HasPath work on roots
 * parted by '|' and share no state with it.
 */
#include "client/admin/Unit_Handler_LocalDrives.h"

#include <QStorageInfo>

namespace Client {

namespace {
// An empty string gives one empty entry, not none.
std::vector<std::string> SplitPaths(const std::string& paths) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = paths.find('|', from)) != std::string::npos; from = at + 1)
        parts.push_back(paths.substr(from, at - from));
    parts.push_back(paths.substr(from));
    return parts;
}
}  // namespace

const char* TLocalDrives::KindOf(const std::string& fs) {
    // The fuse.sshfs test looks at the start only, so a longer name with that prefix counts too.
    if (fs == "nfs" || fs == "nfs4" || fs == "cifs" || fs == "smbfs" || fs.rfind("fuse.sshfs", 0) == 0)
        return "网络磁盘";
    if (fs == "tmpfs" || fs == "ramfs") return "RAM";
    if (fs == "vfat" || fs == "exfat") return "可移动磁盘";
    if (fs.empty()) return "未知的磁盘类型";
    return "固定磁盘";
}

bool TLocalDrives::IsRecordable(const std::string& fs) {
    for (const char* skipped : {"iso9660", "udf", "proc", "sysfs", "overlay", "squashfs"})
        if (fs == skipped) return false;
    return true;
}

std::vector<TLocalDrive> TLocalDrives::List() {
    std::vector<TLocalDrive> drives;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const std::string fs = volume.fileSystemType().toStdString();
        // Volumes reporting no size are left out, whatever their file system.
        if (!volume.isValid() || !IsRecordable(fs) || volume.bytesTotal() <= 0) continue;
        drives.push_back({volume.rootPath().toStdString(), volume.bytesTotal(), volume.bytesAvailable(), KindOf(fs)});
    }
    return drives;
}

std::string TLocalDrives::AddPath(const std::string& paths, const std::string& root) {
    // Doesn't look for root first, so adding it twice lists it twice.
    return paths.empty() ? root : paths + "|" + root;
}

std::string TLocalDrives::RemovePath(const std::string& paths, const std::string& root) {
    std::vector<std::string> parts = SplitPaths(paths);
    for (auto at = parts.begin(); at != parts.end(); ++at)
        if (*at == root) {
            parts.erase(at);
            // Only the first match goes: /a|/b|/a without /a becomes /b|/a.
            break;
        }
    std::string joined;
    for (size_t i = 0; i < parts.size(); ++i) joined += (i ? "|" : "") + parts[i];
    return joined;
}

bool TLocalDrives::HasPath(const std::string& paths, const std::string& root) {
    // Compares whole entries, so /data isn't found in /data2|/mnt.
    for (const std::string& part : SplitPaths(paths))
        if (part == root) return true;
    return false;
}

}  // namespace Client
