/*
 * Converts between times of day and pixels by integer proportion, 86400 seconds to the full width,
 * and builds the record to play from a time the pointer stood on. HintText's output is a form
 * PlayFromTime accepts as its hint, which it joins to the day of the row's first record.
 */
#include "client/playback/Unit_VOD_TimeAxis.h"

#include "client/lib/ZorvikWithStringUtility.h"

#include <chrono>

namespace Client {

// The division comes first, so spacing is even: width 850 gives 730 / 12 = 60, and the last line
// stands at 800.
int TVODTimeAxis::LineX(int panelWidth, int line) { return 80 + line * ((panelWidth - 120) / 12); }

namespace {

long long SecondsOfDay(std::chrono::local_seconds time) {
    auto day = std::chrono::floor<std::chrono::days>(time);
    return (time - day).count();
}

}  // namespace

int TVODTimeAxis::TimeOfDayToX(int width, const std::string& time) {
    auto parsed = Lib::StrToDateTimeEx(time);
    if (!parsed) return -1;
    return int(SecondsOfDay(*parsed) * width / 86400);
}

bool TVODTimeAxis::Segment(int barWidth, const std::string& start, const std::string& end, int& x1, int& x2) {
    auto from = Lib::StrToDateTimeEx(start);
    auto to = Lib::StrToDateTimeEx(end);
    // An end at exactly 00:00:00 of the next day already counts as another day.
    if (!from || !to || std::chrono::floor<std::chrono::days>(*from) != std::chrono::floor<std::chrono::days>(*to))
        return false;
    x1 = int(SecondsOfDay(*from) * barWidth / 86400);
    x2 = int(SecondsOfDay(*to) * barWidth / 86400);
    // A recording shorter than one pixel still gets a width of 1.
    if (x2 == x1) x2 = x1 + 1;
    return true;
}

std::string TVODTimeAxis::HintText(int x, int l0, int l24) {
    if (x <= l0 || x >= l24) return {};
    long long secs = (long long)(x - l0) * 86400 / (l24 - l0);
    return std::to_string(secs / 3600) + ":" + std::to_string((secs / 60) % 60) + ":" + std::to_string(secs % 60);
}

std::unique_ptr<TVODPlayFile> TVODTimeAxis::PlayFromTime(TVODPlayFileList& row, const std::string& hint,
                                                         const std::string& userFolder) {
    std::lock_guard guard(row.Mutex());
    TVODPlayFile* first = row.Items(0);
    // The length check guarantees that substr finds a full ten-character date.
    if (!first || hint.empty() || first->EndTime.size() < 10) return nullptr;
    auto file = std::make_unique<TVODPlayFile>();
    file->FileName = userFolder;
    file->HostID = first->HostID;
    file->ChannelID = first->ChannelID;
    file->Location = first->Location;
    file->FileKind = first->FileKind;
    file->VODServerID = first->VODServerID;
    file->FileSize = first->FileSize;
    file->FileType = first->FileType;
    file->PlayKind = 1;
    std::string day = first->EndTime.substr(0, 10);
    // The hint has no leading zeros; the wire wants "hh:nn:ss".
    auto parsed = Lib::StrToDateTimeEx(day + " " + hint);
    if (!parsed) return nullptr;
    file->StartTime = Lib::DateTimeToText(*parsed);
    file->EndTime = day + " 23:59:59";
    file->OutStr = first->OutStr;
    // A time that falls in none of the row's recordings yields null, even though the record is
    // complete by now.
    if (!row.FindByTime(file->StartTime)) return nullptr;
    return file;
}

}  // namespace Client
