/*
 * Small conversions, cuts and searches on byte strings, with no shared state. Bad positions,
 * missing parts and text without digits give a neutral result such as "", 0 or -1 instead of an
 * exception. Lengths and positions count bytes, not characters.
 */
#include "zorvik/base/StringUtils.h"

#include <cctype>
#include <climits>

namespace Zorvik {

std::string IntToStr(int n) { return std::to_string(n); }

std::string UIntToStr(uint32_t n) { return std::to_string(n); }

// Reads leading white space, one optional sign and then digits up to the first other character: "
// -42abc" gives -42, and a text with no digits gives 0.
int StrToInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // The limit is one above INT_MAX, so that -2147483648 still comes out exactly; without a
        // minus sign the same value is brought down to INT_MAX below. Holding it here also keeps a
        // long run of digits from overflowing value.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;  // saturated; more digits change nothing
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

int StrToIntDef(const std::string& text) { return text.empty() ? 0 : StrToInt(text); }

std::string LeftStr(const std::string& text, int n) {
    if (n <= 0) return std::string();
    return text.substr(0, static_cast<size_t>(n));
}

std::string RightStr(const std::string& text, int n) {
    if (n <= 0) return std::string();
    // Tested first because the unsigned subtraction below would wrap for an n larger than the
    // text.
    if (static_cast<size_t>(n) >= text.size()) return text;
    return text.substr(text.size() - static_cast<size_t>(n));
}

std::string MidStr(const std::string& text, int start, int count) {
    if (count < 0 || start < 0) return std::string();
    if (static_cast<size_t>(count) >= text.size()) return text;
    if (static_cast<size_t>(start) >= text.size()) return std::string();
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(count));
}

bool ContainsText(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string ZeroString(int n) { return n > 0 ? std::string(static_cast<size_t>(n), '0') : std::string(); }

// The result is always 8 bytes: "42" gives "00000042", and "123456789" keeps its first eight,
// "12345678".
std::string PadLeft8(const std::string& text) {
    if (text.size() >= 8) return text.substr(0, 8);
    return std::string(8 - text.size(), '0') + text;
}

bool IsIPAddressText(const std::string& text) {
    if (text.empty()) return false;
    int dots = 0;
    for (char c : text) {
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return false;
    }
    return dots == 3;
}

int FindLast(const std::string& text, const std::string& part) {
    // An empty part is found at the end of the text, the same answer rfind gives.
    if (part.empty()) return static_cast<int>(text.size());
    size_t at = text.rfind(part);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

std::string LeftOfText(const std::string& text, const std::string& part) {
    if (part.empty()) return std::string();
    // Cuts at the last occurrence: "a/b/c" with "/" gives "a/b". A part that is absent and one at
    // the very start both give "".
    size_t at = text.rfind(part);
    return at == std::string::npos ? std::string() : text.substr(0, at);
}

std::string GetTextBetween(const std::string& text, const std::string& opening, const std::string& closing) {
    if (text.empty() || opening.empty() || closing.empty()) return std::string();
    size_t open = text.find(opening);
    // From the first opening to the last closing, so inner pairs stay in the result: "[1][2]" with
    // "[" and "]" gives "1][2".
    size_t close = text.rfind(closing);
    if (open == std::string::npos || close == std::string::npos) return std::string();
    size_t from = open + opening.size();
    if (close <= from) return std::string();
    return text.substr(from, close - from);
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // An empty text is found at every position, so the loop would never end.
    if (from.empty()) return;
    // The search goes on behind the inserted text, so a replacement that contains from is not
    // replaced again: "aba" with "a" to "aa" gives "aabaa".
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace Zorvik
