/*
 * Turns the codes and times of recordings into the texts the playback window shows, and lists the
 * kinds a search can ask for. Nothing here keeps state, so each result depends on the arguments
 * alone. A row of the found-file grid takes its kind, location and duration from here.
 */
#include "client/playback/Unit_VOD_FileText.h"

#include "client/lib/ZorvikWithStringUtility.h"

#include <chrono>

namespace Client {

// Text that cannot be read as a date and time on either side gives an empty result. The absolute
// difference is used, so swapped arguments give the same span.
std::string TVODFileText::FormatDuration(const std::string& end, const std::string& start) {
    auto to = Lib::StrToDateTimeEx(end);
    auto from = Lib::StrToDateTimeEx(start);
    if (!to || !from) return {};
    long long total = std::llabs((*to - *from).count());
    // Each figure is a running total, not a remainder, so the larger units are taken off below.
    // For 90061 seconds days is 1, hours 25 and minutes 1501, which leaves 1 hour, 1 minute and 1
    // second. Units of zero are left out: 3605 seconds gives "1小时5秒".
    long long days = total / 86400, hours = total / 3600, minutes = total / 60;
    long long m = minutes - 60 * hours;
    long long s = total - 60 * m - 3600 * hours;
    std::string text;
    if (days > 0) text += std::to_string(days) + "天";
    if (hours - 24 * days > 0) text += std::to_string(hours - 24 * days) + "小时";
    if (m > 0) text += std::to_string(m) + "分";
    if (s > 0) text += std::to_string(s) + "秒";
    return text;
}

std::string TVODFileText::KindText(int fileKind, int location) {
    switch (fileKind) {
        case 101:
        case 203:
            return "手动录像";
        case 102:
            return "下载录像";
        case 103:
            return "剪辑录像";
        case 106:
        case 201:
            return "计划录像";
        case 107:
        case 205:
            return "报警录像";
        case 202:
            return "计划迁移";
        case 204:
            return "手动迁移";
        default:
            break;
    }
    // A kind without a text of its own is named by its location: kind 0 at location 3 gives
    // "主机录像".
    switch (location) {
        case 1:
            return "本地录像";
        case 2:
            return "点播录像";
        case 3:
            return "主机录像";
        default:
            return "未知";
    }
}

std::string TVODFileText::LocationText(int location) {
    switch (location) {
        case 1:
            return "本地";
        case 2:
            return "点播";
        case 3:
            return "主机";
        default:
            return "未知";
    }
}

std::vector<std::pair<std::string, int>> TVODFileText::KindEntries(int location, bool picturePage) {
    // Pictures are offered for location 1 alone, and their entry for everything has code 1, where
    // recordings use 0.
    if (picturePage)
        return location == 1
                   ? std::vector<std::pair<std::string, int>>{{"全部抓图", 1}, {"手动抓图", 104}, {"报警抓图", 108}}
                   : std::vector<std::pair<std::string, int>>{};
    switch (location) {
        case 1:
            return {{"全部录像", 0}, {"手动录像", 101}, {"下载录像", 102}, {"计划录像", 106}, {"报警录像", 107}};
        case 2:
            return {{"全部录像", 0}, {"计划录像", 201}, {"手动录像", 203}};
        case 3:
            return {{"全部录像", 0}};
        default:
            return {};
    }
}

}  // namespace Client
