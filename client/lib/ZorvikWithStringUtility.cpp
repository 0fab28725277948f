/*
 * Cuts, pads, replaces, splits and checks byte strings, makes digests, and converts between text
 * and flags, integers and date-times. The functions share no state, so they may be called in any
 * order. Date-time parsing is built on the simpler ones: ReplaceAll unifies the date separator,
 * SubStrBefore and SubStrAfter part the date from the time, SplitString yields the fields and
 * ParseInteger reads them. Searches that ignore case run on lower-cased copies of the text.
 */
#include "client/lib/ZorvikWithStringUtility.h"

#include "zorvik/base/Md5.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace Client::Lib {
namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = LowerAscii(c);
    return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string MD5String(std::string_view text) {
    // The service's digest, in the upper case the client sends.
    std::string out = Zorvik::MD5LowerHex(std::string(text));
    for (char& c : out)
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string PadLeft(std::string_view text, size_t len, char ch) {
    if (text.size() < len) return std::string(len - text.size(), ch) + std::string(text);
    return std::string(text.substr(text.size() - len));
}

std::string SubStrBefore(std::string_view text, std::string_view sep) {
    // An empty separator counts as absent. Without this test find would match it at 0, and
    // SubStrAfter would return the whole text.
    size_t at = sep.empty() ? std::string_view::npos : text.find(sep);
    return at == std::string_view::npos ? std::string() : std::string(text.substr(0, at));
}

std::string SubStrAfter(std::string_view text, std::string_view sep) {
    size_t at = sep.empty() ? std::string_view::npos : text.find(sep);
    return at == std::string_view::npos ? std::string() : std::string(text.substr(at + sep.size()));
}

std::string SubStrBeforeLast(std::string_view text, std::string_view sep) {
    // As above, except that rfind would match an empty separator at the end of the text.
    size_t at = sep.empty() ? std::string_view::npos : text.rfind(sep);
    return at == std::string_view::npos ? std::string() : std::string(text.substr(0, at));
}

std::string SubStrAfterLast(std::string_view text, std::string_view sep) {
    size_t at = sep.empty() ? std::string_view::npos : text.rfind(sep);
    return at == std::string_view::npos ? std::string() : std::string(text.substr(at + sep.size()));
}

std::string ReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText, bool caseSensitive) {
    if (oldText.empty()) return std::string(text);
    // Folding keeps the length, so an offset found in the folded copy also fits text. The pieces
    // between matches are taken from text and keep their case: "AxBX" with "x" replaced by "-"
    // gives "A-B-".
    std::string haystack = caseSensitive ? std::string(text) : LowerAscii(text);
    std::string needle = caseSensitive ? std::string(oldText) : LowerAscii(oldText);
    std::string out;
    size_t from = 0;
    // The search goes on behind the match and never looks at inserted text, so a newText that
    // contains oldText cannot loop.
    for (size_t at; (at = haystack.find(needle, from)) != std::string::npos; from = at + needle.size()) {
        out.append(text.substr(from, at - from));
        out.append(newText);
    }
    out.append(text.substr(from));
    return out;
}

bool ContainsText(std::string_view text, std::string_view sub) {
    return !sub.empty() && LowerAscii(text).find(LowerAscii(sub)) != std::string::npos;
}

bool IsIPAddress(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    // Together with the digit demanded after each dot below, this rules out an empty part.
    if (i < text.size() && text[i] == '.') return false;
    int dots = 0;
    long part = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (IsDigit(c)) {
            // The cap stops a long run of digits from overflowing, while 1000 still fails the test
            // against 255. Leading zeros do no harm: "010" counts as 10.
            part = std::min(part * 10 + (c - '0'), 1000L);
        } else if (c == '.') {
            if (++dots > 3 || part > 255 || i + 1 == text.size() || !IsDigit(text[i + 1])) return false;
            part = 0;
        } else if (c == ' ') {
            // A blank may end the address only if nothing but blanks follows; the last part is
            // then still checked after the loop.
            if (text.find_first_not_of(' ', i) != std::string_view::npos) return false;
            break;
        } else {
            return false;
        }
    }
    // No dot follows the last part, so its range is tested here. Blank text ends with no dots and
    // fails.
    return dots == 3 && part <= 255;
}

std::string BoolToText(bool flag) { return flag ? "1" : "0"; }

// Only the first byte counts: "1x" is true, " 1" and "true" are false.
bool TextToBool(std::string_view text) { return !text.empty() && text[0] == '1'; }

std::optional<long long> ParseInteger(std::string_view text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    // from_chars accepts a minus sign but no plus sign.
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: "12x" converts without error but stops at the x, while a number too
    // large for long long sets ec.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::chrono::local_seconds> StrToDateTimeEx(std::string_view text) {
    using namespace std::chrono;
    if (text.empty()) return local_seconds{};
    std::string normal = ReplaceAll(text, "/", "-", true);
    std::vector<std::string> date, time;
    // Without a blank both halves come back empty, each splits into one empty part, and the count
    // test rejects the text.
    SplitString(SubStrBefore(normal, " "), "-", date);
    SplitString(SubStrAfter(normal, " "), ":", time);
    if (date.size() != 3 || time.size() != 3) return std::nullopt;
    long long v[6];
    for (int i = 0; i < 6; ++i) {
        auto n = ParseInteger(i < 3 ? date[i] : time[i - 3]);
        // The range is checked before the values are narrowed to int and unsigned below.
        if (!n || *n < 0 || *n > 9999) return std::nullopt;
        v[i] = *n;
    }
    year_month_day ymd{year(int(v[0])), month(unsigned(v[1])), day(unsigned(v[2]))};
    // ok() refuses days that the month lacks, such as 2011-02-29. The time needs upper limits
    // only, since negative values are already gone.
    if (!ymd.ok() || v[3] > 23 || v[4] > 59 || v[5] > 59) return std::nullopt;
    return local_days(ymd) + hours(v[3]) + minutes(v[4]) + seconds(v[5]);
}

std::string DateTimeToText(std::chrono::local_seconds time) {
    using namespace std::chrono;
    // floor, unlike a plain cast, also works before 1970: one second before the epoch gives
    // 1969-12-31 with 23:59:59 left over.
    auto day = floor<days>(time);
    year_month_day ymd(day);
    hh_mm_ss hms(time - day);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()), int(hms.hours().count()), int(hms.minutes().count()),
                  int(hms.seconds().count()));
    return buf;
}

int SplitString(std::string_view text, std::string_view sep, std::vector<std::string>& list) {
    int parts = 1;
    // An empty separator would match at 0 for ever and remove nothing, so the text then stays one
    // part.
    if (!sep.empty()) {
        for (size_t at; (at = text.find(sep)) != std::string_view::npos; ++parts) {
            list.emplace_back(text.substr(0, at));
            text.remove_prefix(at + sep.size());
        }
    }
    // The rest is appended even when empty: "a;" yields "a" and "" and returns 2.
    list.emplace_back(text);
    return parts;
}

}  // namespace Client::Lib
