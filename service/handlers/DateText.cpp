/*
 * Brings date-times from peers to the one text form in which string order equals time order. The
 * text is trimmed and split at its first space, and both halves go through the same digit
 * splitter, which yields integers for the range checks. A missing time stays at midnight. The
 * lenient variant falls back to the original text when the strict one refuses it.
 */
#include "service/handlers/DateText.h"

#include <cstdio>
#include <vector>

namespace Service {
namespace {

std::string Trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return "";
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// Splits text at any of the separators into runs of 1 to 4 digits.
bool Numbers(const std::string& text, const char* separators, std::vector<int>& out) {
    out.clear();
    std::string digits;
    // Ends one run and empties it for the next; four digits at most keep std::stoi in range.
    auto flush = [&]() {
        if (digits.empty() || digits.size() > 4) return false;
        out.push_back(std::stoi(digits));
        digits.clear();
        return true;
    };
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (std::string(separators).find(c) != std::string::npos) {
            if (!flush()) return false;
        } else {
            return false;
        }
    }
    // The last run has no separator after it and is stored here; empty text or a trailing
    // separator fails at this point.
    return flush();
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysIn(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

}  // namespace

bool DateText::Normalise(const std::string& text, std::string& out) {
    std::string trimmed = Trim(text);
    size_t blank = trimmed.find(' ');
    std::string datePart = trimmed.substr(0, blank);
    std::string timePart = blank == std::string::npos ? "" : Trim(trimmed.substr(blank + 1));
    std::vector<int> date;
    if (!Numbers(datePart, "-/", date) || date.size() != 3) return false;
    std::vector<int> time{0, 0, 0};
    if (!timePart.empty()) {
        if (!Numbers(timePart, ":", time) || time.size() < 2 || time.size() > 3) return false;
        // "8:07" gives {8, 7}, which grows to {8, 7, 0}.
        time.resize(3, 0);
    }
    int year = date[0], month = date[1], day = date[2];
    if (year < 1000 || month < 1 || month > 12 || day < 1 || day > DaysIn(year, month)) return false;
    if (time[0] > 23 || time[1] > 59 || time[2] > 59) return false;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, time[0], time[1], time[2]);
    // Written only after text was last read, so a caller may pass the same string for both
    // arguments.
    out = buffer;
    return true;
}

std::string DateText::NormaliseOrKeep(const std::string& text) {
    std::string out;
    return Normalise(text, out) ? out : text;
}

}  // namespace Service
