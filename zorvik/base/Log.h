#pragma once
// The service's log writer. Any thread queues an entry (a name and a text) and
// returns at once; the writer's thread appends the queued entries to text
// files, one folder per day and one file per name:
//   <log folder>/yyyymmdd/<name>.log
// each line "yyyy-mm-dd hh:nn:ss --- text" and CR LF, the time being when the
// entry was queued and the day folder the day it is written. A file above
// 10 MiB is emptied before its next line. The writer owns the log cleaner,
// which starts with it.
//
// Stopping the writer (Stop) writes every entry still queued; destroying the
// log also writes what is left, so a program that ends in order loses nothing.

#include "zorvik/base/CriticalSection.h"
#include "zorvik/base/LogDelete.h"
#include "zorvik/base/Thread.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace Zorvik {

class CLog : public CThread {
public:
    static constexpr int64_t kMaxFileSize = 10485760;
    static constexpr int kMaxFormatted = 2047;  // bytes kept of a WriteFormat text

    // directory: the log folder; empty for "log" in the home folder
    // (MARLUNE_HOME, else the program's folder). clock: null for the real
    // time. The cleaner starts at once; the writer waits for Resume (entries
    // queued before then wait in the queue).
    explicit CLog(const std::string& directory = std::string(), LogClock clock = LogClock());
    // Stops both threads, then writes what is still queued.
    ~CLog() override;

    // Any thread: queue one entry; ignored while disabled.
    void Write(const std::string& name, const std::string& text);
    // Any thread: printf-style text, cut at kMaxFormatted bytes. A null
    // format writes nothing.
    void WriteFormat(const std::string& name, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Any thread: Write(name, text) for a text already made.
    void WriteText(const std::string& text, const std::string& name);
    // Any thread: entries waiting to be written.
    int Count() const;
    // Any thread: appends bytes made into lines already (the trace) to the
    // day's file of `name` now, with the folder and size rules of entries.
    // One writer a name: concurrent chunks of one name may interleave.
    void AppendChunk(const std::string& name, std::string_view bytes);

    // Any thread.
    void SetEnabled(bool enabled) { enabled_.store(enabled); }
    bool IsEnabled() const { return enabled_.load(); }
    const std::string& Directory() const { return directory_; }

protected:
    void Run() override;
    // Writes every entry still queued, so Stop loses nothing.
    void OnEnd() override;

private:
    struct Entry {
        std::string time;  // "yyyy-mm-dd hh:nn:ss --- "
        std::string name;
        std::string text;
    };

    time_t Now() const;
    void WriteQueued();
    void Append(const Entry& entry);
    // The day's file of `name`, made ready for appending; "" when it cannot be.
    std::string PrepareFile(const std::string& name);

    std::string directory_;
    LogClock clock_;
    mutable CCriticalSection lock_;
    std::deque<Entry> queue_;  // guarded by lock_
    std::atomic<bool> enabled_{true};
    uint32_t livenessTick_;
    std::unique_ptr<CLogDelete> cleaner_;
};

}  // namespace Zorvik
