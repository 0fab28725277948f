/*
 * Joins the hour and minute texts of each period to "hhmm" and checks the used periods in three
 * passes: format, order, overlap. The order of the passes matters, since the later ones compare
 * numbers that the first has shown to be readable. Unused periods are skipped, and their texts are
 * not looked at.
 */
#include "client/admin/Unit_Handler_TemplateRules.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace Client {

namespace {
// A four-digit text as a number; -1 when it is not one.
int Number(const std::string& text) {
    // The whole text must be consumed, so "08x0" gives -1 even though from_chars reads the 8.
    int value = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() ? value : -1;
}

std::string Begin(const TPeriodInput& p) {
    return TTemplateRules::PadTwo(p.BeginHour) + TTemplateRules::PadTwo(p.BeginMinute);
}
std::string End(const TPeriodInput& p) {
    return TTemplateRules::PadTwo(p.EndHour) + TTemplateRules::PadTwo(p.EndMinute);
}
}  // namespace

std::string TTemplateRules::PadTwo(const std::string& text) { return text.size() == 1 ? "0" + text : text; }

std::string TTemplateRules::Check(const Periods& periods) {
    for (int n = 0; n < 4; ++n) {
        const TPeriodInput& p = periods[size_t(n)];
        if (!p.Used) continue;
        const int begin = Number(Begin(p)), end = Number(End(p));
        // A text that is not a number breaks the 24-hour rule as well.
        if (begin < 0 || end < 0 || begin > 2400 || end > 2400)
            return "时间段" + std::to_string(n + 1) + "不符合24时制";
    }
    for (int n = 0; n < 4; ++n) {
        const TPeriodInput& p = periods[size_t(n)];
        // Comparing hhmm as plain numbers keeps the order of the times, so no conversion to
        // minutes is needed. An equal start and end is refused too.
        if (p.Used && Number(Begin(p)) >= Number(End(p)))
            return "时间段" + std::to_string(n + 1) + " 起始时间应在结束时间之前";
    }
    std::vector<std::pair<int, int>> used;
    for (const TPeriodInput& p : periods)
        if (p.Used) used.push_back({Number(Begin(p)), Number(End(p))});
    std::sort(used.begin(), used.end());
    // A period clashes when its start lies in another's half-open range. 0800-1200 and 1200-1800
    // pass, because 1200 is not below 1200; a second start of 1100 is refused.
    for (size_t i = 0; i < used.size(); ++i)
        for (size_t j = 0; j < used.size(); ++j)
            if (i != j && used[i].first >= used[j].first && used[i].first < used[j].second)
                return "时间有交叉，请重新设定";
    return {};
}

std::array<std::string, 4> TTemplateRules::PeriodTexts(const Periods& periods) {
    std::array<std::string, 4> texts;
    for (size_t n = 0; n < 4; ++n) texts[n] = periods[n].Used ? Begin(periods[n]) + End(periods[n]) : "00000000";
    return texts;
}

}  // namespace Client
