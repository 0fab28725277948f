/*
 * Compares a process's reported name with a wanted one: NameMatches tries the part after the last
 * slash, then the whole text, so "/opt/app/Marlune" is found by "marlune" and by its full path.
 */
#include "taskend/NameMatch.h"

namespace Taskend {

namespace {

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    }
    return true;
}

std::string_view FileNamePart(std::string_view reportedName) {
    const size_t slash = reportedName.rfind('/');
    return slash == std::string_view::npos ? reportedName : reportedName.substr(slash + 1);
}

bool NameMatches(std::string_view reportedName, std::string_view name) {
    // Needed because two empty texts compare equal: "/opt/app/" has an empty file-name part.
    if (reportedName.empty() || name.empty()) return false;
    return EqualsAsciiNoCase(FileNamePart(reportedName), name) || EqualsAsciiNoCase(reportedName, name);
}

}  // namespace Taskend
