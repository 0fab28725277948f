#pragma once
// Found recordings, quick pictures and picture files, and the lists the
// playback window shows them from. A list is filled on the thread on which a
// plug-in reports (or a search finishes) and read on the GUI thread: whoever
// walks or refills a list holds its lock for the whole walk.

#include "client/lib/ZorvikPack.h"

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Client {

class TVODPlayFile {
public:
    std::string FileName;
    std::string HostID;
    std::string ChannelID;
    int PlayKind = 0;  // 0 plays a file, 1 plays by time
    int Location = 0;  // 1 local disk, 2 recording server, 3 recorder
    int FileKind = 0;
    std::string VODServerID;
    int FileSize = 0;
    int FileType = 0;  // 0 recording, 1 picture
    std::string StartTime;
    std::string EndTime;
    std::string OutStr;
    std::string KeyStr;
    std::string ImageFileName;
    std::string ImageTime;
};

class TVODPlayFileList {
public:
    std::recursive_mutex& Mutex() { return lock_; }
    void Clear();
    int Count();
    // Null outside the list; valid while the caller holds the lock.
    TVODPlayFile* Items(int index);
    TVODPlayFile* Append(std::unique_ptr<TVODPlayFile> file);
    // The first record of this file name, -1 when none; Delete frees one.
    int IndexOfName(const std::string& fileName);
    void Delete(int index);
    // True when a record, from the first, ends at or after time; texts that
    // do not parse count as not covering it.
    bool FindByTime(const std::string& time);
    std::vector<TVODPlayFile> Snapshot();

private:
    std::recursive_mutex lock_;
    std::vector<std::unique_ptr<TVODPlayFile>> items_;  // guarded by lock_
};

// The 35 lists of found files. Any thread through each list's lock.
class TVODFileLists {
public:
    static constexpr int kTimeRows = 16;
    std::array<TVODPlayFileList, kTimeRows> TimeAxisFiles;
    TVODPlayFileList FileListFiles;
    TVODPlayFileList PictureFiles;
    std::array<TVODPlayFileList, kTimeRows> TimeAxisQuickPictures;
    TVODPlayFileList FileListQuickPictures;

    // The list a VOD_FindFile answer goes to for mode and row; null when
    // there is none (mode 0, or mode 1 without a row in 0..15).
    TVODPlayFileList* FindTarget(int searchMode, int timeRow);
    TVODPlayFileList* QuickPictureTarget(int searchMode, int timeRow);
};

// Files the answers of searches and quick-picture requests. The window's
// search mode and selected row are asked when the answer arrives; Post hands
// the window message (0x4D1 or 0x4D2 with the mode) to the playback window.
// Any thread.
class TVODFileFiller {
public:
    std::function<int()> SearchMode;
    std::function<int()> TimeRow;
    std::function<void(int number, int mode)> Post;

    explicit TVODFileFiller(TVODFileLists& lists) : lists_(lists) {}
    // False when the answer had no target list and was dropped.
    bool OnFindFile(Lib::TZorvikPack& pack);
    bool OnQuickPicture(Lib::TZorvikPack& pack);

    static std::unique_ptr<TVODPlayFile> ReadRecord(Lib::TZorvikPack& pack, int recNo);

private:
    TVODFileLists& lists_;
};

}  // namespace Client
