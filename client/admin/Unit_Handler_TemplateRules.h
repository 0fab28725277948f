#pragma once
// The period rules of a day template: up to four periods, each start and
// end "hhmm"; an end may be 2400, periods may touch but not overlap.
// Pure functions; any thread.

#include <array>
#include <string>

namespace Client {

struct TPeriodInput {
    bool Used = false;
    std::string BeginHour, BeginMinute, EndHour, EndMinute;
};

class TTemplateRules {
public:
    using Periods = std::array<TPeriodInput, 4>;

    // A one-character text gets a leading "0"; others stay as they are.
    static std::string PadTwo(const std::string& text);
    // The operator's message for the first broken rule; empty when the
    // periods are sound.
    static std::string Check(const Periods& periods);
    // TaskStr1 to TaskStr4: begin and end of each used period, "00000000"
    // for an unused one.
    static std::array<std::string, 4> PeriodTexts(const Periods& periods);
};

}  // namespace Client
