#pragma once
// The log cleaner: deletes the day folders of the log folder that were made
// ten or more calendar days ago, once when it starts and once a day during the
// hour from 03:00. Hidden folders (name starting with ".") and plain files
// stay; symbolic links are not followed.

#include "zorvik/base/SafeStringVector.h"
#include "zorvik/base/Thread.h"
#include "zorvik/base/TimeUtils.h"

#include <ctime>
#include <functional>
#include <string>

namespace Zorvik {

// The wall clock the log uses; tests put a fake one in its place.
using LogClock = std::function<time_t()>;

class CLogDelete : public CThread {
public:
    static constexpr int kKeepDays = 9;  // a folder older than this many days goes

    // directory: the log folder; clock: null for the real time.
    CLogDelete(const std::string& directory, LogClock clock = LogClock());
    ~CLogDelete() override;

    // One sweep over the log folder. The cleaner's thread, or any thread
    // while the cleaner's thread is not running.
    void DeleteOldLogs();

protected:
    void Run() override;

private:
    time_t Now() const;
    // The day a folder was made: its birth time where the file system keeps
    // one, else its last change.
    static bool FolderTime(const std::string& path, time_t& when);

    std::string directory_;
    LogClock clock_;
    CSafeStringVector folders_;
    TimeRecord now_;
    bool armed_ = true;
    bool firstSweepPending_ = true;
};

}  // namespace Zorvik
