// Builds device and client messages byte by byte, with every length field
// open to the test so malformed messages are easy to make.
#ifndef WAYHUB_TESTS_MESSAGEBUILDER_H
#define WAYHUB_TESTS_MESSAGEBUILDER_H

#include <cstdint>
#include <string>
#include <vector>

namespace wayhub::test {

using Bytes = std::vector<std::uint8_t>;

class MessageBuilder {
public:
    explicit MessageBuilder(std::uint8_t command) {
        Int32(0);  // total length, set by Build
        Int32(0);
        Int32(2);
        bytes_.push_back(command);
    }

    MessageBuilder& Int32(std::int32_t value) {
        const auto v = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    MessageBuilder& Raw(const Bytes& bytes) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    MessageBuilder& Text(const std::string& text) {
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return *this;
    }
    // A field with its own length in front.
    MessageBuilder& Field(const std::string& text) { return Int32(static_cast<std::int32_t>(text.size())).Text(text); }
    MessageBuilder& Field(const Bytes& bytes) { return Int32(static_cast<std::int32_t>(bytes.size())).Raw(bytes); }
    MessageBuilder& Port(std::uint16_t port) {
        bytes_.push_back(static_cast<std::uint8_t>(port));
        bytes_.push_back(static_cast<std::uint8_t>(port >> 8));
        return *this;
    }

    // The message with its total length set to its size, or to `total`.
    Bytes Build(std::int64_t total = -1) const {
        Bytes out = bytes_;
        const auto length = static_cast<std::uint32_t>(total < 0 ? out.size() : total);
        for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(length >> (8 * i));
        return out;
    }

private:
    Bytes bytes_;
};

inline const Bytes kMac{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};

// A well-formed device announcement.
inline Bytes Announcement(std::uint8_t command, const std::string& name, const std::string& serial, const Bytes& mac,
                          std::uint16_t port) {
    return MessageBuilder(command).Int32(0).Field(name).Field(serial).Field(mac).Int32(2).Port(port).Build();
}

inline Bytes AddressLookup(const std::string& name, const std::string& serial) {
    return MessageBuilder(1).Field(name).Field(serial).Build();
}

inline Bytes NameLookup(const Bytes& address) { return MessageBuilder(2).Field(address).Build(); }

inline Bytes StatusReply(std::uint8_t result, std::uint8_t code) {
    return {17, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, result, code, 0, 0, 0};
}

}  // namespace wayhub::test

#endif
