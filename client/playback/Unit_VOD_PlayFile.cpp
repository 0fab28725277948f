/*
 * Keeps the found files in lists by search mode and refills them from arriving answers. OnFindFile
 * and OnQuickPicture ask for the mode and row, pick the target list, replace its records under its
 * lock and post a window message once the lock is released. The lock has to be recursive, because
 * Clear and Append take it again inside that refill.
 */
#include "client/playback/Unit_VOD_PlayFile.h"

#include "client/core/Unit_Handler_ControlCallBack.h"
#include "client/core/Unit_Handler_WindowMessage.h"
#include "client/lib/ZorvikWithStringUtility.h"

namespace Client {

void TVODPlayFileList::Clear() {
    std::lock_guard guard(lock_);
    while (!items_.empty()) items_.pop_back();
}

int TVODPlayFileList::Count() {
    std::lock_guard guard(lock_);
    return int(items_.size());
}

// The list keeps ownership; Clear or Delete frees the record behind the pointer.
TVODPlayFile* TVODPlayFileList::Items(int index) {
    std::lock_guard guard(lock_);
    return index >= 0 && index < int(items_.size()) ? items_[index].get() : nullptr;
}

// Later appends do not move the record, since a growing vector moves only the owning pointers.
TVODPlayFile* TVODPlayFileList::Append(std::unique_ptr<TVODPlayFile> file) {
    std::lock_guard guard(lock_);
    items_.push_back(std::move(file));
    return items_.back().get();
}

int TVODPlayFileList::IndexOfName(const std::string& fileName) {
    std::lock_guard guard(lock_);
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->FileName == fileName) return int(i);
    return -1;
}

void TVODPlayFileList::Delete(int index) {
    std::lock_guard guard(lock_);
    if (index >= 0 && index < int(items_.size())) items_.erase(items_.begin() + index);
}

// Only end times are compared, so a time before a record's start also counts. With records ending
// at 10:00 and 11:00, 10:30 gives true through the second and 11:30 gives false.
bool TVODPlayFileList::FindByTime(const std::string& time) {
    auto wanted = Lib::StrToDateTimeEx(time);
    if (!wanted) return false;
    std::lock_guard guard(lock_);
    for (auto& file : items_) {
        auto end = Lib::StrToDateTimeEx(file->EndTime);
        if (end && *end >= *wanted) return true;
    }
    return false;
}

// Copies the records themselves, so the caller can walk the result without the lock while the list
// is refilled.
std::vector<TVODPlayFile> TVODPlayFileList::Snapshot() {
    std::lock_guard guard(lock_);
    std::vector<TVODPlayFile> copy;
    for (auto& file : items_) copy.push_back(*file);
    return copy;
}

// The row matters in mode 1 only; modes 2 and 3 have one list each.
TVODPlayFileList* TVODFileLists::FindTarget(int searchMode, int timeRow) {
    switch (searchMode) {
        case 1:
            return timeRow >= 0 && timeRow < kTimeRows ? &TimeAxisFiles[timeRow] : nullptr;
        case 2:
            return &FileListFiles;
        case 3:
            return &PictureFiles;
        default:
            return nullptr;
    }
}

// Mode 3 has no quick pictures and gives null, as does a row out of range in mode 1.
TVODPlayFileList* TVODFileLists::QuickPictureTarget(int searchMode, int timeRow) {
    if (searchMode == 1) return timeRow >= 0 && timeRow < kTimeRows ? &TimeAxisQuickPictures[timeRow] : nullptr;
    return searchMode == 2 ? &FileListQuickPictures : nullptr;
}

std::unique_ptr<TVODPlayFile> TVODFileFiller::ReadRecord(Lib::TZorvikPack& pack, int recNo) {
    auto file = std::make_unique<TVODPlayFile>();
    auto text = [&](const char* name) { return pack.FieldByName(recNo, name).AsString(); };
    auto number = [&](const char* name) { return pack.FieldByName(recNo, name).AsInteger(); };
    file->FileName = text("FileName");
    file->FileSize = number("FileSize");
    file->FileType = number("FileType");
    file->HostID = text("HostID");
    file->ChannelID = text("ChannelID");
    file->Location = number("Location");
    file->FileKind = number("FileKind");
    file->VODServerID = text("VODServerID");
    file->StartTime = text("StartTime");
    file->EndTime = text("EndTime");
    file->OutStr = text("OutStr");
    file->KeyStr = text("KeyStr");
    return file;
}

bool TVODFileFiller::OnFindFile(Lib::TZorvikPack& pack) {
    // An unset callback counts as mode 0 or row -1. Mode 0 has no list, so the answer is dropped
    // before any list is touched.
    int mode = SearchMode ? SearchMode() : 0;
    TVODPlayFileList* target = lists_.FindTarget(mode, TimeRow ? TimeRow() : -1);
    if (!target) return false;
    {
        // Held from Clear to the last Append, so that a reader holding the lock never meets a
        // half-filled list. An answer without records leaves the list empty and is still posted.
        std::lock_guard guard(target->Mutex());
        target->Clear();
        for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
            auto file = ReadRecord(pack, rec);
            // Times always travel with "-" here; only compact times are widened.
            file->StartTime = TControlCallBack::WidenTime(file->StartTime, 14);
            file->EndTime = TControlCallBack::WidenTime(file->EndTime, 14);
            target->Append(std::move(file));
        }
    }
    // Posted outside the lock, so the receiver need not wait for this thread to read the list.
    if (Post) Post(WM_VODFINDFILE, mode);
    return true;
}

bool TVODFileFiller::OnQuickPicture(Lib::TZorvikPack& pack) {
    int mode = SearchMode ? SearchMode() : 0;
    TVODPlayFileList* target = lists_.QuickPictureTarget(mode, TimeRow ? TimeRow() : -1);
    if (!target) return false;
    {
        std::lock_guard guard(target->Mutex());
        target->Clear();
        for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
            auto file = ReadRecord(pack, rec);
            file->ImageFileName = pack.FieldByName(rec, "ImageFileName").AsString();
            file->ImageTime = pack.FieldByName(rec, "ImageTime").AsString();
            file->StartTime = TControlCallBack::WidenTime(file->StartTime, 18);
            file->EndTime = TControlCallBack::WidenTime(file->EndTime, 18);
            // Quick pictures from mode 1 play by time, the others by file; TVODPlay::Play sends
            // this value on.
            file->PlayKind = mode == 1 ? 1 : 0;
            target->Append(std::move(file));
        }
    }
    if (Post) Post(WM_VODQUICKPICTURE, mode);
    return true;
}

}  // namespace Client
