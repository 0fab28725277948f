/*
 * Turns loosely written date-time text into the fixed-width form that sorts as text. The input is
 * trimmed and cut at its first blank into a date and an optional time; one field reader splits
 * both into numbers, and calendar and clock ranges are checked before anything is printed. The
 * output is assigned last, so a rejected text leaves it alone. No state is kept between calls.
 */
#include "service/handlers/DateFilter.h"

#include <cstdio>
#include <vector>

namespace Service {
namespace {

// Reads runs of digits separated by single separator characters; false on
// any other character, an empty run or a run longer than maxDigits.
bool ReadFields(const std::string& text, const std::string& separators, size_t maxDigits,
                std::vector<int>& fields)
{
    fields.clear();
    size_t start = 0;
    while (true) {
        size_t end = text.find_first_of(separators, start);
        std::string run = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // The digit limit also keeps std::stoi from overflowing. An empty run, as in "2010--5" or
        // after a trailing separator, fails here.
        if (run.empty() || run.size() > maxDigits || run.find_first_not_of("0123456789") != std::string::npos)
            return false;
        fields.push_back(std::stoi(run));
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

bool DateFilter::Normalise(const std::string& text, std::string& out)
{
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return false;
    std::string trimmed = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    size_t blank = trimmed.find_first_of(" \t");
    std::string datePart = trimmed.substr(0, blank);
    std::string timePart;
    if (blank != std::string::npos)
        timePart = trimmed.substr(trimmed.find_first_not_of(" \t", blank));

    std::vector<int> date;
    if (!ReadFields(datePart, "-/", 4, date) || date.size() != 3)
        return false;
    std::vector<int> time{0, 0, 0};
    if (!timePart.empty() && (!ReadFields(timePart, ":", 2, time) || time.size() < 2 || time.size() > 3))
        return false;
    time.resize(3, 0);

    int year = date[0], month = date[1], day = date[2];
    // The month is tested before DaysInMonth uses it as an index. Years from 1000 up keep the text
    // four digits wide, which text ordering needs.
    if (year < 1000 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    if (time[0] > 23 || time[1] > 59 || time[2] > 59)
        return false;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, time[0], time[1],
                  time[2]);
    out = buffer;
    return true;
}

std::string DateFilter::NormaliseOrKeep(const std::string& text)
{
    std::string out;
    return Normalise(text, out) ? out : text;
}

}  // namespace Service
