#pragma once
// MD5 digests (RFC 1321): the form in which passwords travel and are stored.
// The digest object: feed bytes, then read the digest. One object belongs to
// one thread at a time.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace Zorvik {

class CMD5 {
public:
    CMD5();
    CMD5(const void* bytes, size_t length);
    explicit CMD5(const std::string& text);
    // Reads the stream to its end (see UpdateStream).
    explicit CMD5(std::ifstream& stream);

    void Reset();
    void Update(const void* bytes, size_t length);
    void UpdateText(const std::string& text);
    // Nothing when the stream is not good; otherwise feeds blocks of up to
    // 1,024 bytes until its end or a read error, then closes the stream.
    void UpdateStream(std::ifstream& stream);
    // Finishes once; the 16 digest bytes.
    const uint8_t* Digest();
    // The digest as 32 lower-case hexadecimal digits.
    std::string ToString();

    // Writes MD5 ("text") = digest on one line of standard output.
    static void PrintDigest(const std::string& text, CMD5& digest);

private:
    void Transform(const uint8_t block[64]);

    uint32_t state_[4];
    uint32_t count_[2];  // bits, low half first
    uint8_t buffer_[64];
    uint8_t digest_[16];
    bool finished_ = false;
};

// The digest of the bytes of text as 32 lower-case hexadecimal digits. Any thread.
std::string MD5LowerHex(const std::string& text);

}  // namespace Zorvik
