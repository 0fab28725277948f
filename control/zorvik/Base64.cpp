/*
 * Turns bytes into Base64 text and back, three bytes to four characters at a time. The encoders
 * for memory and for a stream share one group routine, which receives the group's index so that it
 * can place line feeds without state of its own. Decoding walks the text in groups of four, skips
 * line ends between groups and can run without a buffer just to count.
 */
#include "control/zorvik/Base64.h"

namespace Zorvik {
namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The position of a character in kAlphabet. The fill character "=" also gives 0, so it adds no
// bits to the bytes before it.
unsigned Reverse(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned>(c - 'A');
    if (c >= 'a' && c <= 'z') return static_cast<unsigned>(c - 'a' + 26);
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0' + 52);
    if (c == '+') return 62;
    if (c == '/') return 63;
    return 0;
}

// Appends the encoding of one group of 1 to 3 bytes.
void EncodeGroup(const unsigned char* in, size_t n, std::string& out, bool wrap, size_t group) {
    // Each group is four characters, so group 19 is the first to follow 76 of them. Testing before
    // the group is written avoids a line feed at the end.
    if (wrap && group > 0 && group * 4 % 76 == 0) out += '\n';
    // Missing bytes count as 0. For "M" (77) the first two indexes are 77 >> 2 = 19 and (77 & 3)
    // << 4 = 16, giving "TQ" and then two fill characters.
    unsigned b0 = in[0], b1 = n > 1 ? in[1] : 0, b2 = n > 2 ? in[2] : 0;
    out += kAlphabet[b0 >> 2];
    out += kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
    out += n > 1 ? kAlphabet[((b1 & 15) << 2) | (b2 >> 6)] : '=';
    out += n > 2 ? kAlphabet[b2 & 63] : '=';
}

}  // namespace

void CBase64::Encode(const std::string& text, std::string& out, bool wrap) {
    EncodeBytes(text.data(), text.size(), out, wrap);
}

void CBase64::EncodeBytes(const void* bytes, size_t length, std::string& out, bool wrap) {
    EncodeBytesStatic(bytes, length, out, wrap);
}

size_t CBase64::EncodeBytesStatic(const void* bytes, size_t length, std::string& out, bool wrap) {
    out.clear();
    const unsigned char* in = static_cast<const unsigned char*>(bytes);
    size_t i = 0;
    for (; i < length; i += 3) EncodeGroup(in + i, length - i < 3 ? length - i : 3, out, wrap, i / 3);
    return i;
}

int CBase64::EncodeFile(FILE* stream, std::string& out, bool wrap) {
    out.clear();
    if (!stream) return 0;
    unsigned char group[3];
    size_t n;
    // fread comes back with fewer than three bytes only at the end or on an error, so fill
    // characters cannot appear in mid-text.
    for (size_t index = 0; (n = std::fread(group, 1, 3, stream)) > 0; ++index) EncodeGroup(group, n, out, wrap, index);
    return 0;
}

void CBase64::Decode(const std::string& text, std::string& out) {
    // Room for every whole group, plus three spare bytes; the resize below cuts it to what was
    // decoded.
    std::string buffer(text.size() / 4 * 3 + 3, '\0');
    size_t length = 0;
    DecodeBytes(text, buffer.data(), length);
    buffer.resize(length);
    out = buffer;
}

size_t CBase64::DecodeBytes(const std::string& text, void* buffer, size_t& outLength) {
    unsigned char* out = static_cast<unsigned char*>(buffer);
    outLength = 0;
    size_t i = 0;
    for (;;) {
        while (i < text.size() && (text[i] == '\n' || text[i] == '\r')) ++i;
        if (i + 4 > text.size()) break;
        char c0 = text[i], c1 = text[i + 1], c2 = text[i + 2], c3 = text[i + 3];
        unsigned v0 = Reverse(c0), v1 = Reverse(c1), v2 = Reverse(c2), v3 = Reverse(c3);
        // With a null buffer the bytes are only counted.
        auto put = [&](unsigned value) {
            if (out) out[outLength] = static_cast<unsigned char>(value);
            ++outLength;
        };
        // For "TQ==" the values are 19 and 16, so this byte is 76 | 1 = 77, "M", and both fill
        // characters suppress the other two.
        put((v0 << 2) | (v1 >> 4));
        if (c2 != '=') put(((v1 & 15) << 4) | (v2 >> 2));
        if (c3 != '=') put(((v2 & 3) << 6) | v3);
        i += 4;
    }
    return i;
}

size_t CBase64::DecodedLength(const std::string& text) {
    if (text.empty() || text.size() % 4 != 0) return 0;
    size_t length = text.size() / 4 * 3;
    if (text[text.size() - 1] == '=') --length;
    if (text[text.size() - 2] == '=') --length;
    return length;
}

}  // namespace Zorvik
