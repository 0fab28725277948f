/*
 * Converts between raw messages and the values the sessions work with. Both parsers first compare
 * the total length at the front with the size received, then take the command from byte 12 and
 * walk the fields with a bounds-checked Cursor. Integers travel lowest byte first. The replies
 * share a 17-byte prefix, and the address and name replies put their data behind it.
 */
#include "wayhub/WireFormat.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace wayhub {

namespace {

constexpr std::int32_t kMaxFieldLength = 1024;
constexpr std::int32_t kMaxPortFieldLength = 2;
constexpr std::uint8_t kResultAccepted = 1;
constexpr std::uint8_t kResultRefused = 2;
constexpr std::uint8_t kResultName = 3;
constexpr std::int32_t kCodeRefused = 3;

// Walks a message, refusing every read that would leave its bounds.
class Cursor {
public:
    Cursor(const std::uint8_t* data, std::size_t size, std::size_t pos) : data_(data), size_(size), pos_(pos) {}

    bool Int32(std::int32_t& value) {
        if (!Has(4)) return false;
        value = ReadInt32(data_ + pos_);
        pos_ += 4;
        return true;
    }

    // A length-prefixed field whose length lies in [0, maxLength].
    bool Field(std::int32_t maxLength, const std::uint8_t*& field, std::size_t& length) {
        std::int32_t announced = 0;
        // The sign is tested before the cast, since -1 would become a huge size. With 10 bytes
        // left, a field announcing 7 fails: its length takes 4 and only 6 remain.
        if (!Int32(announced) || announced < 0 || announced > maxLength || !Has(static_cast<std::size_t>(announced)))
            return false;
        field = data_ + pos_;
        length = static_cast<std::size_t>(announced);
        pos_ += length;
        return true;
    }

    // Subtracts rather than adding count to pos_, which could overflow; the first test keeps the
    // difference from wrapping. At position 17 of 20, three bytes fit and four do not.
    bool Has(std::size_t count) const { return pos_ <= size_ && count <= size_ - pos_; }
    const std::uint8_t* Here() const { return data_ + pos_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_;
};

std::string Kept(const std::uint8_t* field, std::size_t length, std::size_t keep) {
    return std::string(reinterpret_cast<const char*>(field), std::min(length, keep));
}

// The total length must match what arrived and the command byte must be
// inside the message.
bool HeaderFits(const std::uint8_t* data, std::size_t size) {
    if (size < kHeaderSize) return false;
    // Compared as 64-bit values, so a negative total stays negative and matches no size.
    return ReadInt32(data) == static_cast<std::int64_t>(size);
}

void PutInt32(Bytes& out, std::size_t pos, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out[pos + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The length must be at least 17, because the code fills bytes 13 to 16. Bytes beyond that stay
// zero until the caller fills them.
Bytes Reply(std::size_t length, std::uint8_t result, std::int32_t code) {
    Bytes out(length, 0);
    PutInt32(out, 0, static_cast<std::int32_t>(length));
    PutInt32(out, 4, 0);
    PutInt32(out, 8, 2);
    out[12] = result;
    PutInt32(out, 13, code);
    return out;
}

}  // namespace

std::int32_t ReadInt32(const std::uint8_t* p) {
    // Each byte becomes unsigned before its shift, so a high top byte is not shifted into the sign
    // bit of an int.
    const std::uint32_t v =
        std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    return static_cast<std::int32_t>(v);
}

bool IsMessageReady(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return false;
    const std::int32_t total = ReadInt32(data);
    // An impossible total counts as ready, so the parser refuses the message at once instead of
    // the session waiting for bytes its buffer cannot hold.
    if (total < 0 || total > static_cast<std::int32_t>(kMaxMessageSize)) return true;
    return size >= static_cast<std::size_t>(total);
}

// After a false result, out may already hold the command, so its contents must not be used.
bool ParseDeviceAnnouncement(const std::uint8_t* data, std::size_t size, DeviceAnnouncement& out) {
    if (!HeaderFits(data, size)) return false;
    out.command = data[12];
    Cursor cursor(data, size, 17);
    const std::uint8_t* name = nullptr;
    const std::uint8_t* serial = nullptr;
    const std::uint8_t* mac = nullptr;
    std::size_t nameLength = 0, serialLength = 0, macLength = 0;
    if (!cursor.Field(kMaxFieldLength, name, nameLength) || !cursor.Field(kMaxFieldLength, serial, serialLength) ||
        !cursor.Field(kMaxFieldLength, mac, macLength))
        return false;
    std::int32_t portLength = 0;
    // Checks for two bytes rather than portLength because two are read below in any case. The
    // bytes 90 1f give 0x1f90, port 8080.
    if (!cursor.Int32(portLength) || portLength < 0 || portLength > kMaxPortFieldLength || !cursor.Has(2)) return false;
    // The port is always two bytes, whatever its length field says.
    out.port = static_cast<std::uint16_t>(cursor.Here()[0] | cursor.Here()[1] << 8);
    out.name = Kept(name, nameLength, kNameKept);
    out.serial = Kept(serial, serialLength, kSerialKept);
    out.mac = MacText(mac, macLength);
    return true;
}

bool ParseClientLookup(const std::uint8_t* data, std::size_t size, ClientLookup& out) {
    if (!HeaderFits(data, size)) return false;
    out.command = data[12];
    Cursor cursor(data, size, kHeaderSize);
    if (out.command == 1) {
        const std::uint8_t* name = nullptr;
        const std::uint8_t* serial = nullptr;
        std::size_t nameLength = 0, serialLength = 0;
        // Sets no limit of its own: the message's end bounds the fields, and Kept cuts what is
        // stored.
        constexpr auto kAny = static_cast<std::int32_t>(0x7fffffff);
        if (!cursor.Field(kAny, name, nameLength) || !cursor.Field(kAny, serial, serialLength)) return false;
        out.name = Kept(name, nameLength, kNameKept);
        out.serial = Kept(serial, serialLength, kSerialKept);
    } else if (out.command == 2) {
        std::int32_t addressLength = 0;
        if (!cursor.Int32(addressLength) || addressLength != 4 || !cursor.Has(4)) return false;
        std::copy_n(cursor.Here(), 4, out.address.begin());
    }
    // Any other command also succeeds, with names and address left untouched, so the caller must
    // check the command itself.
    return true;
}

// Missing bytes become 00 and extra ones are ignored, so the text has the same length for every
// input.
std::string MacText(const std::uint8_t* field, std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < kMacBytes; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", i < length ? field[i] : 0u);
        if (i > 0) text += '-';
        text += pair;
    }
    return text;
}

std::string DottedText(const IPv4& address) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, address.data(), text, sizeof text);
    return text;
}

IPv4 DottedToAddress(const char* text) {
    IPv4 address{255, 255, 255, 255};
    IPv4 parsed{};
    if (text != nullptr && inet_pton(AF_INET, text, parsed.data()) == 1) address = parsed;
    return address;
}

Bytes DeviceAcceptedReply() { return Reply(17, kResultAccepted, 0); }
Bytes DeviceRejectedReply() { return Reply(17, kResultRefused, kCodeRefused); }
Bytes ClientFailureReply() { return Reply(17, kResultRefused, kCodeRefused); }

Bytes ClientAddressReply(const IPv4& address, std::uint16_t port) {
    Bytes out = Reply(25, kResultAccepted, 0);
    std::copy(address.begin(), address.end(), out.begin() + 17);
    // The port is widened to four bytes to fill the reply: 17 + 4 + 4 = 25. Port 8080 goes out as
    // 90 1f 00 00.
    PutInt32(out, 21, port);
    return out;
}

Bytes ClientNameReply(const char* name) {
    Bytes out = Reply(49, kResultName, 0);
    // A long name is cut at kNameField, and a shorter one leaves zeros behind it. A null name
    // gives length 0, so the copy below reads nothing.
    const std::size_t length = name ? strnlen(name, kNameField) : 0;
    std::copy_n(reinterpret_cast<const std::uint8_t*>(name), length, out.begin() + 17);
    return out;
}

}  // namespace wayhub
