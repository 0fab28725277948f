#pragma once
// The running downloads: one entry per file being downloaded by a device
// plug-in, so the same file is not started twice, fed by the plug-in's
// progress reports; every 100 ms the queue's thread tells the operator about
// downloads that ended (a pop-up on the main window, posted).
//
// AddDownload: GUI thread. UpdateProgress: the control callback's thread.
// Step: the queue's thread (tests call it directly). All take one lock.

#include "client/core/Unit_Handler_ClientThread.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Client {

class TDownloadContext {
public:
    std::string FileName;
    int FileType = 0;
    int Result = 1;       // 0 failed
    int DownloadPos = 0;  // percent
    std::string ErrorMsg;
    std::string LocalFileName;
};

class TDownloadContextList {
public:
    void Clear() { items_.clear(); }
    int Count() const { return int(items_.size()); }
    // The last entry with this key; null when none.
    TDownloadContext* Find(const std::string& fileName, int fileType);
    std::vector<std::unique_ptr<TDownloadContext>>& Raw() { return items_; }

private:
    std::vector<std::unique_ptr<TDownloadContext>> items_;
};

class TDownloadContextPool : public TClientThread {
public:
    static constexpr int kStepMs = 100;
    enum AddResult { Added = 1, Downloading = 2, Finished = 3 };

    // Post(text, kind) hands a pop-up to the main window; it must not wait for it.
    explicit TDownloadContextPool(std::function<void(const std::string&, int)> post);
    ~TDownloadContextPool() override;

    int AddDownload(const std::string& fileName, int fileType);
    void UpdateProgress(const TDownloadContext& report);
    int ActiveCount();
    int FinishedCount();

    void Step() override;

private:
    std::mutex lock_;
    TDownloadContextList active_;    // guarded by lock_
    TDownloadContextList finished_;  // guarded by lock_
    std::function<void(const std::string&, int)> post_;
};

}  // namespace Client
