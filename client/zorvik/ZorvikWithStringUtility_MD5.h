#pragma once
// MD5 message digest (RFC 1321).

#include <array>
#include <cstdint>
#include <string_view>

namespace Client::Zorvik {

class TZorvikMD5 {
public:
    TZorvikMD5();
    void Update(std::string_view bytes);
    std::array<uint8_t, 16> Final();

private:
    void Transform(const uint8_t* block);

    std::array<uint32_t, 4> state_;
    uint64_t length_ = 0;  // bytes fed so far
    std::array<uint8_t, 64> buffer_{};
    size_t buffered_ = 0;
};

}  // namespace Client::Zorvik
