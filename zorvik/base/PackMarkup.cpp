/*
 * Looks at each '<' in a text and compares what follows it, after an optional '/', with the body's
 * tag names in any letter case; the first match ends the scan.
 */
#include "zorvik/base/PackMarkup.h"

#include "zorvik/base/ErrorCodes.h"

#include <algorithm>
#include <cctype>

namespace Zorvik {
namespace {

bool SameLetters(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

bool HoldsPackMarkup(std::string_view text) {
    static constexpr std::string_view kTags[] = {TagFrame,  TagFunNo,      TagErrNo,    TagErrMsg,
                                                 TagFields, TagRecordSets, TagRecordSet};
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        std::string_view rest = text.substr(at + 1);
        if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
        // The '>' has to follow the name at once, so "RecordSets>" is not taken for RecordSet. The
        // size check keeps that index inside rest.
        for (std::string_view tag : kTags)
            if (rest.size() > tag.size() && SameLetters(rest.substr(0, tag.size()), tag) && rest[tag.size()] == '>')
                return true;
    }
    return false;
}

}  // namespace Zorvik
