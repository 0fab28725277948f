/*
 * Hides passwords in a message body by going through it line by line. A line with Fields names the
 * columns, and its names are turned into flags; later lines with RecordSet have their values
 * masked by position against those flags until another Fields line replaces them. All other text
 * is copied as it stands.
 */
#include "zorvik/base/SecretMask.h"

#include <vector>

namespace Zorvik {
namespace {

constexpr char kSeparator = '\x01';
constexpr std::string_view kMask = "******";

std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == kSeparator) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    // The last part is added even when empty, so n separators give n + 1 parts and positions in
    // names and values stay aligned.
    parts.push_back(text.substr(start));
    return parts;
}

// The part between "<tag>" and "</tag>" of a line, with its position.
bool Inner(std::string_view line, std::string_view tag, size_t& begin, size_t& end) {
    std::string open = "<" + std::string(tag) + ">";
    std::string close = "</" + std::string(tag) + ">";
    size_t o = line.find(open);
    size_t c = line.rfind(close);
    // The search takes the first opening and the last closing tag; the last test refuses a closing
    // tag that starts before the opening one has ended.
    if (o == std::string_view::npos || c == std::string_view::npos || c < o + open.size()) return false;
    begin = o + open.size();
    end = c;
    return true;
}

}  // namespace

bool IsSecretField(std::string_view name) {
    return name == "Pwd" || name == "UOldPwd" || name == "UNewPwd" || name == "LoginPwd" || name == "UserPwd" ||
           name == "Device_Pwd";
}

std::string MaskSecretFields(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::vector<bool> secret;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        // The line keeps its LF, so line ends reach the output unchanged.
        size_t next = nl == std::string_view::npos ? text.size() : nl + 1;
        std::string_view line = text.substr(pos, next - pos);
        pos = next;
        size_t begin = 0;
        size_t end = 0;
        if (Inner(line, "Fields", begin, end)) {
            secret.clear();
            for (std::string_view name : Split(line.substr(begin, end - begin))) secret.push_back(IsSecretField(name));
        } else if (!secret.empty() && Inner(line, "RecordSet", begin, end)) {
            std::vector<std::string_view> values = Split(line.substr(begin, end - begin));
            out.append(line.substr(0, begin));
            for (size_t i = 0; i < values.size(); ++i) {
                if (i > 0) out += kSeparator;
                // With the names Name and Pwd the flags are false, true, and the values Bob and
                // abc come out as Bob and ******. An empty secret value stays empty, which shows
                // that none was given.
                out.append(i < secret.size() && secret[i] && !values[i].empty() ? kMask : values[i]);
            }
            out.append(line.substr(end));
            continue;
        }
        out.append(line);
    }
    return out;
}

}  // namespace Zorvik
