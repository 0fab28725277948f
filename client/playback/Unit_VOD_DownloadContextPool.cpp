/*
 * Tracks downloads from AddDownload until Step finds them ended. AddDownload enters a file in
 * active_ without starting a transfer, UpdateProgress copies reports into that entry, and Step
 * takes failed and completed entries out again. File name and type together are the key in both
 * lists.
 */
#include "client/playback/Unit_VOD_DownloadContextPool.h"

namespace Client {

TDownloadContext* TDownloadContextList::Find(const std::string& fileName, int fileType) {
    for (size_t i = items_.size(); i-- > 0;)
        if (items_[i]->FileName == fileName && items_[i]->FileType == fileType) return items_[i].get();
    return nullptr;
}

TDownloadContextPool::TDownloadContextPool(std::function<void(const std::string&, int)> post)
    : TClientThread(kStepMs), post_(std::move(post)) {}

// Stop is called here because Step uses the lock, the lists and post_, which are gone by the time
// the base destructor runs.
TDownloadContextPool::~TDownloadContextPool() { Stop(); }

int TDownloadContextPool::AddDownload(const std::string& fileName, int fileType) {
    std::lock_guard guard(lock_);
    if (active_.Find(fileName, fileType)) return Downloading;
    if (finished_.Find(fileName, fileType)) return Finished;
    auto entry = std::make_unique<TDownloadContext>();
    entry->FileName = fileName;
    entry->FileType = fileType;
    active_.Raw().push_back(std::move(entry));
    return Added;
}

void TDownloadContextPool::UpdateProgress(const TDownloadContext& report) {
    std::lock_guard guard(lock_);
    TDownloadContext* entry = active_.Find(report.FileName, report.FileType);
    // A report for a file that is not in active_, such as a late one, is dropped.
    if (!entry) return;
    entry->Result = report.Result;
    entry->DownloadPos = report.DownloadPos;
    entry->ErrorMsg = report.ErrorMsg;
    entry->LocalFileName = report.LocalFileName;
}

int TDownloadContextPool::ActiveCount() {
    std::lock_guard guard(lock_);
    return active_.Count();
}

int TDownloadContextPool::FinishedCount() {
    std::lock_guard guard(lock_);
    return finished_.Count();
}

void TDownloadContextPool::Step() {
    std::vector<std::pair<std::string, int>> popups;
    {
        std::lock_guard guard(lock_);
        auto& items = active_.Raw();
        // Runs backwards, so an erase shifts just the entries already visited.
        for (size_t i = items.size(); i-- > 0;) {
            TDownloadContext& entry = *items[i];
            // Failure is tested first and wins even at 100 percent. The entry is removed, so the
            // same file can be added again.
            if (entry.Result == 0) {
                if (entry.FileType == 0) popups.emplace_back("下载失败\r\n" + entry.FileName, 2);
                items.erase(items.begin() + i);
            } else if (entry.DownloadPos == 100) {
                if (entry.FileType == 0) {
                    popups.emplace_back("下载成功\r\n" + entry.FileName, 0);
                    items.erase(items.begin() + i);
                } else {
                    // Types other than 0 get no pop-up. Their entry moves to finished_, where
                    // AddDownload finds it and answers Finished; the erase then removes the
                    // emptied pointer.
                    finished_.Raw().push_back(std::move(items[i]));
                    items.erase(items.begin() + i);
                }
            }
        }
    }
    // Posted after the lock is released: posting never waits, but keeps the
    // lock free of anything outside the lists.
    if (post_)
        for (auto& [text, kind] : popups) post_(text, kind);
}

}  // namespace Client
