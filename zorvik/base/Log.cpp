#include "zorvik/base/Log.h"

#include "zorvik/base/AutoLock.h"
#include "zorvik/base/ErrorText.h"
#include "zorvik/base/FileUtils.h"
#include "zorvik/base/NetTrace.h"
#include "zorvik/base/TimeUtils.h"
#include "platform/HomeFolder.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>

namespace Zorvik {
namespace {

constexpr int kIdleRestMs = 100;

constexpr uint32_t kLivenessEvery = 60000;  // ms between two queue-length lines

std::string DayText(const TimeRecord& t) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d%02d%02d", t.local.tm_year + 1900, t.local.tm_mon + 1, t.local.tm_mday);
    return text;
}

}  // namespace

CLog::CLog(const std::string& directory, LogClock clock)
    : directory_(directory.empty() ? Platform::HomePath("log") : directory),
      clock_(std::move(clock)),
      livenessTick_(GetTickCount()) {
    cleaner_ = std::make_unique<CLogDelete>(directory_, clock_);
    cleaner_->Resume();
    cleaner_->Wake();  // the first sweep at once, not after the cleaner's interval
}

CLog::~CLog() {
    bool writerEnded = Stop();
    cleaner_->Stop();
    cleaner_.reset();
    if (writerEnded || HasEnded()) WriteQueued();  // entries of a writer that never ran, or came after its end
}

void CLog::Write(const std::string& name, const std::string& text) {
    if (!enabled_.load()) return;
    try {
        Entry entry{FormatDateTime(TimeRecordOf(Now())) + " --- ", name, text};
        {
            CAutoLock hold(&lock_);
            queue_.push_back(std::move(entry));
        }
        Wake();  // written now, not after the writer's rest
    } catch (...) {
        // A log that cannot queue must not take its caller down.
        ReportFailure("CLog::Write " + name, CurrentExceptionText() + "; the entry is lost");
    }
}

void CLog::WriteFormat(const std::string& name, const char* format, ...) {
    if (format == nullptr) return;
    char text[kMaxFormatted + 1];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0) return;
    Write(name, text);
}

void CLog::WriteText(const std::string& text, const std::string& name) { Write(name, text); }

int CLog::Count() const {
    CAutoLock hold(&lock_);
    return static_cast<int>(queue_.size());
}

void CLog::Run() {
    uint32_t now = GetTickCount();
    if (now - livenessTick_ > kLivenessEvery) {
        livenessTick_ = now;
        WriteFormat("SelfInfo", " LOG::Run       目前个数=%d ", Count());
    }
    WriteQueued();
    // The trace's lines are written out at least once a pass; with nothing
    // queued the writer rests a little longer (an entry wakes it).
    NetTrace::Flush();
    RestFor(kIdleRestMs);
}

void CLog::OnEnd() { WriteQueued(); }

time_t CLog::Now() const { return clock_ ? clock_() : std::time(nullptr); }

void CLog::WriteQueued() {
    // Everything queued so far goes in one pass, so a burst never makes the
    // queue grow without end.
    std::deque<Entry> batch;
    {
        CAutoLock hold(&lock_);
        batch.swap(queue_);
    }
    for (const Entry& entry : batch) {
        try {
            Append(entry);
        } catch (...) {
            // A bad entry is dropped; the rest still go.
            ReportFailure("CLog::Append " + entry.name, CurrentExceptionText() + "; the entry is lost");
        }
    }
}

std::string CLog::PrepareFile(const std::string& name) {
    std::string dayFolder = IncludeTrailingSlash(directory_) + DayText(TimeRecordOf(Now()));
    if (!ForceDirectories(dayFolder)) return {};
    std::string path = dayFolder + "/" + name + ".log";
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && st.st_size > kMaxFileSize && !CreateEmptyFile(path)) return {};
    return path;
}

void CLog::Append(const Entry& entry) {
    if (entry.time.empty() || entry.name.empty() || entry.text.empty()) return;
    std::string path = PrepareFile(entry.name);
    if (path.empty()) return;
    FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) {
        ReportFailure("CLog: fopen " + path, std::strerror(errno));
        return;
    }
    std::string line = entry.time + entry.text + "\r\n";
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
}

void CLog::AppendChunk(const std::string& name, std::string_view bytes) {
    if (!enabled_.load() || name.empty() || bytes.empty()) return;
    std::string path = PrepareFile(name);
    if (path.empty()) return;
    FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) {
        ReportFailure("CLog: fopen " + path, std::strerror(errno));
        return;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

}  // namespace Zorvik
