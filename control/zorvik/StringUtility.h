#pragma once
// Byte-wise text operations beyond the library's own (zorvik/StringUtils.h).
// A character is one byte; nothing knows about multi-byte characters.
// Nothing throws: failures give "" or false. Stateless; any thread.

#include <cstddef>
#include <string>

namespace Zorvik {

class CStringUtility {
public:
    std::string UpperCase(const std::string& text);
    std::string LowerCase(const std::string& text);
    // Letters and digits kept, blank to "+", every other byte "%XX".
    std::string UrlEncode(const std::string& text);
    // "%xx" (either case) to its byte, "+" to a blank, the rest copied.
    std::string UrlDecode(const std::string& text);
    // "" when the separator does not occur.
    std::string LeftOfFirst(const std::string& text, const std::string& separator);
    std::string RightOfFirst(const std::string& text, const std::string& separator);
    std::string RightOfLast(const std::string& text, const std::string& separator);
    bool StartsWith(const std::string& text, const std::string& part);
    bool EndsWith(const std::string& text, const std::string& part);
    std::string StringOfChar(char fill, int count);
    std::string Spaces(int count);
    // Shorter than width: filled in front; else the first width bytes.
    std::string PadLeft(const std::string& text, int width, char fill);
    // Shorter than width: filled behind; else the last width bytes.
    std::string PadRight(const std::string& text, int width, char fill);
    bool IsEmailText(const std::string& text);
    // In place, on a zero-terminated buffer: blanks and tabs.
    void TrimLeftBuffer(char* buffer);
    void TrimRightBuffer(char* buffer);
    void TrimBuffer(char* buffer);
    std::string Base64EncodeText(const std::string& text);
    std::string Base64DecodeText(const std::string& text);
};

}  // namespace Zorvik
