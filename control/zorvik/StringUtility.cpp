/*
 * Text helpers that hold no state: ASCII case change, URL and Base64 coding, splitting at a
 * separator, padding and trimming. Those on std::string return a new text and leave their input
 * alone, while the buffer trims work in place on a terminated char array. Letters and digits are
 * judged by ASCII ranges, not by the locale, so bytes of 128 and above are never taken for
 * letters.
 */
#include "control/zorvik/StringUtility.h"

#include "control/zorvik/Base64.h"

#include <cstring>

namespace Zorvik {
namespace {

bool IsAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // -1 marks a character that is no hexadecimal digit; UrlDecode tests for it before it does
    // arithmetic.
    return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string CStringUtility::UpperCase(const std::string& text) {
    std::string result = text;
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return result;
}

std::string CStringUtility::LowerCase(const std::string& text) {
    std::string result = text;
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return result;
}

// Everything but ASCII letters, digits and the space is escaped, so a dash becomes %2D. A plus
// sign becomes %2B, which lets UrlDecode tell it from an encoded space.
std::string CStringUtility::UrlEncode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string result;
    // The unsigned type matters: a byte such as 0xC3 would be negative as a signed char, and the
    // shift below would index before kHex.
    for (unsigned char c : text) {
        if (IsAsciiAlnum(c))
            result += static_cast<char>(c);
        else if (c == ' ')
            result += '+';
        else {
            result += '%';
            result += kHex[c >> 4];
            result += kHex[c & 15];
        }
    }
    return result;
}

std::string CStringUtility::UrlDecode(const std::string& text) {
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        // Two hexadecimal digits must follow. A percent sign without them is copied as it stands,
        // so "50%" stays "50%".
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            result += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            // The loop adds the third step past the escape.
            i += 2;
        } else if (text[i] == '+')
            result += ' ';
        else
            result += text[i];
    }
    return result;
}

std::string CStringUtility::LeftOfFirst(const std::string& text, const std::string& separator) {
    size_t at = text.find(separator);
    // An empty result means either that the separator is missing or that nothing stands before it.
    return at == std::string::npos ? std::string() : text.substr(0, at);
}

std::string CStringUtility::RightOfFirst(const std::string& text, const std::string& separator) {
    size_t at = text.find(separator);
    // An empty separator is found at 0, so the whole text comes back; RightOfLast finds it at the
    // end and gives an empty text.
    return at == std::string::npos ? std::string() : text.substr(at + separator.size());
}

std::string CStringUtility::RightOfLast(const std::string& text, const std::string& separator) {
    size_t at = text.rfind(separator);
    return at == std::string::npos ? std::string() : text.substr(at + separator.size());
}

bool CStringUtility::StartsWith(const std::string& text, const std::string& part) { return text.find(part) == 0; }

bool CStringUtility::EndsWith(const std::string& text, const std::string& part) {
    size_t at = text.rfind(part);
    // The npos test is needed: with an empty text and a part of one character, npos + 1 wraps to 0
    // and would equal the size.
    return at != std::string::npos && at + part.size() == text.size();
}

std::string CStringUtility::StringOfChar(char fill, int count) {
    return count > 0 ? std::string(static_cast<size_t>(count), fill) : std::string();
}

std::string CStringUtility::Spaces(int count) { return StringOfChar(' ', count); }

std::string CStringUtility::PadLeft(const std::string& text, int width, char fill) {
    if (width < 0) return {};
    size_t w = static_cast<size_t>(width);
    // A text longer than width is cut to its first characters: width 3 with '0' turns "7" into
    // "007" and "12345" into "123".
    return text.size() < w ? std::string(w - text.size(), fill) + text : text.substr(0, w);
}

std::string CStringUtility::PadRight(const std::string& text, int width, char fill) {
    if (width < 0) return {};
    size_t w = static_cast<size_t>(width);
    // Here a longer text keeps its last characters: width 3 turns "12345" into "345".
    return text.size() < w ? text + std::string(w - text.size(), fill) : text.substr(text.size() - w);
}

bool CStringUtility::IsEmailText(const std::string& text) {
    size_t at = text.find('@');
    if (at == std::string::npos || at == 0) return false;
    std::string domain = text.substr(at + 1);
    size_t dot = domain.find('.');
    // Counts from the first dot after the at sign: "b.com" has size 5 and its dot at 1, so 5 - 1 -
    // 1 = 3 passes.
    return dot != std::string::npos && dot != 0 && domain.size() - dot - 1 > 2;
}

void CStringUtility::TrimLeftBuffer(char* buffer) {
    if (!buffer) return;
    size_t skip = 0;
    while (IsBlank(buffer[skip])) ++skip;
    // The ranges overlap, which memmove allows and memcpy does not. The added 1 moves the
    // terminator too.
    if (skip) std::memmove(buffer, buffer + skip, std::strlen(buffer + skip) + 1);
}

void CStringUtility::TrimRightBuffer(char* buffer) {
    if (!buffer) return;
    size_t length = std::strlen(buffer);
    while (length > 0 && IsBlank(buffer[length - 1])) buffer[--length] = '\0';
}

// A null buffer is accepted, since both steps test for it. Only spaces and tabs go; line breaks
// stay.
void CStringUtility::TrimBuffer(char* buffer) {
    TrimLeftBuffer(buffer);
    TrimRightBuffer(buffer);
}

std::string CStringUtility::Base64EncodeText(const std::string& text) {
    std::string out;
    CBase64().Encode(text, out, false);
    return out;
}

std::string CStringUtility::Base64DecodeText(const std::string& text) {
    std::string out;
    CBase64().Decode(text, out);
    return out;
}

}  // namespace Zorvik
