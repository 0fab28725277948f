#pragma once
// Base64 (RFC 4648 alphabet, "=" fill). With the wrap flag, a line feed goes
// before every 76 output characters after the first line. Decoding refuses
// nothing: a character outside the alphabet counts as 0. Stateless; any
// thread.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace Zorvik {

class CBase64 {
public:
    void Encode(const std::string& text, std::string& out, bool wrap);
    void EncodeBytes(const void* bytes, size_t length, std::string& out, bool wrap);
    // As EncodeBytes; answers length raised to the next multiple of 3.
    static size_t EncodeBytesStatic(const void* bytes, size_t length, std::string& out, bool wrap);
    // From the stream's position to its end; answers 0.
    int EncodeFile(FILE* stream, std::string& out, bool wrap);
    void Decode(const std::string& text, std::string& out);
    // Writes the bytes into buffer when given (it must hold
    // DecodedLength(text) bytes, or enough for every whole group); answers
    // the text bytes consumed. A last group of fewer than four characters
    // is dropped.
    size_t DecodeBytes(const std::string& text, void* buffer, size_t& outLength);
    size_t DecodedLength(const std::string& text);
};

}  // namespace Zorvik
