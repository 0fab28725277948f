// The binary messages of the device and client ports: every message starts
// with a 13-byte header (total length, two fixed words, command or result);
// integers are little-endian, IPv4 addresses in network byte order.
#ifndef WAYHUB_WIREFORMAT_H
#define WAYHUB_WIREFORMAT_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wayhub {

constexpr std::size_t kMaxMessageSize = 1024;
constexpr std::size_t kHeaderSize = 13;
constexpr std::size_t kNameKept = 32;
constexpr std::size_t kSerialKept = 48;
constexpr std::size_t kMacBytes = 6;
constexpr std::size_t kNameField = 32;

using Bytes = std::vector<std::uint8_t>;
using IPv4 = std::array<std::uint8_t, 4>;  // first octet first

// What a device announces (commands 1, 2 and 3 share the layout).
struct DeviceAnnouncement {
    std::uint8_t command = 0;
    std::string name;    // at most kNameKept bytes
    std::string serial;  // at most kSerialKept bytes
    std::string mac;     // "xx-xx-xx-xx-xx-xx"
    std::uint16_t port = 0;
};

// A client's look-up: command 1 asks for an address by name and serial,
// command 2 for a name by address; other commands carry nothing we read.
struct ClientLookup {
    std::uint8_t command = 0;
    std::string name;    // command 1, at most kNameKept bytes
    std::string serial;  // command 1, at most kSerialKept bytes
    IPv4 address{};      // command 2
};

std::int32_t ReadInt32(const std::uint8_t* p);

// True once the bytes collected so far form a message to hand on: the
// announced total length has arrived, or it cannot be a valid message
// (negative or above kMaxMessageSize) and waiting longer would not help.
bool IsMessageReady(const std::uint8_t* data, std::size_t size);

// False when the message is malformed: the total length is not size, or a
// field lies outside the message or announces an impossible length.
bool ParseDeviceAnnouncement(const std::uint8_t* data, std::size_t size, DeviceAnnouncement& out);
bool ParseClientLookup(const std::uint8_t* data, std::size_t size, ClientLookup& out);

// The MAC field as six lower-case hex pairs joined by "-"; a field shorter
// than six bytes is padded with "00", longer fields are cut to six bytes.
std::string MacText(const std::uint8_t* field, std::size_t length);

// Dotted text of an address; and the reverse, where a text that is not a
// dotted IPv4 address (or no text at all) gives 255.255.255.255.
std::string DottedText(const IPv4& address);
IPv4 DottedToAddress(const char* text);

Bytes DeviceAcceptedReply();
Bytes DeviceRejectedReply();
Bytes ClientFailureReply();
Bytes ClientAddressReply(const IPv4& address, std::uint16_t port);
Bytes ClientNameReply(const char* name);

}  // namespace wayhub

#endif
