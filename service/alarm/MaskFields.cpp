/*
 * Walks a text line by line and blanks secret columns. A "Fields" line names the columns and
 * decides, by position, which are secret; the "RecordSet" lines after it are masked by those
 * positions until another "Fields" line replaces them. Lines of other kinds are copied as they
 * are, so the order of lines matters.
 */
#include "service/alarm/MaskFields.h"

#include "zorvik/SecretMask.h"

#include <vector>

namespace Service::Alarm {
namespace {

constexpr char kSeparator = '\x01';
constexpr std::string_view kMask = "******";

bool IsPassword(std::string_view name)
{
    return name == "Device_Pwd" || Zorvik::IsSecretField(name);
}

// Position of the text between "<tag>" and the last "</tag>" of a line.
bool Inner(std::string_view line, std::string_view tag, size_t& begin, size_t& end)
{
    std::string open = "<" + std::string(tag) + ">";
    std::string close = "</" + std::string(tag) + ">";
    size_t o = line.find(open);
    size_t c = line.rfind(close);
    // A closing tag found before the end of the opening one would give a negative length, so it
    // counts as no match.
    if (o == std::string_view::npos || c == std::string_view::npos || c < o + open.size())
        return false;
    begin = o + open.size();
    end = c;
    return true;
}

// The separated parts of inner, the ones whose index is marked replaced.
std::string MaskParts(std::string_view inner, const std::vector<bool>& secret)
{
    std::string out;
    size_t index = 0;
    size_t start = 0;
    // The loop runs one step past the end so that the last part, which no separator follows, is
    // handled too.
    for (size_t i = 0; i <= inner.size(); ++i) {
        if (i < inner.size() && inner[i] != kSeparator)
            continue;
        std::string_view part = inner.substr(start, i - start);
        // Empty values stay empty, and parts beyond the known columns pass through. With secret =
        // {false, true}, the parts "A1" and "12" become "A1" and "******".
        bool hide = index < secret.size() && secret[index] && !part.empty();
        out += hide ? kMask : part;
        if (i < inner.size())
            out += kSeparator;
        start = i + 1;
        ++index;
    }
    return out;
}

}  // namespace

std::string MaskPasswords(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::vector<bool> secret;
    bool any = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        // The newline stays part of its line, so copying the lines restores the text's line ends
        // exactly.
        size_t next = nl == std::string_view::npos ? text.size() : nl + 1;
        std::string_view line = text.substr(pos, next - pos);
        pos = next;
        size_t begin = 0;
        size_t end = 0;
        if (Inner(line, "Fields", begin, end)) {
            secret.clear();
            any = false;
            std::string_view inner = line.substr(begin, end - begin);
            size_t start = 0;
            for (size_t i = 0; i <= inner.size(); ++i) {
                if (i < inner.size() && inner[i] != kSeparator)
                    continue;
                bool hide = IsPassword(inner.substr(start, i - start));
                secret.push_back(hide);
                any = any || hide;
                start = i + 1;
            }
            out += line;
        } else if (any && Inner(line, "RecordSet", begin, end)) {
            out += line.substr(0, begin);
            out += MaskParts(line.substr(begin, end - begin), secret);
            out += line.substr(end);
        } else {
            out += line;
        }
    }
    return out;
}

}  // namespace Service::Alarm
