/*
 * Pins down the byte layout and limits of the wire format: parsing device announcements and client
 * lookups, telling when a message is complete, and building replies. Messages are put together
 * field by field, so that one length or total can be falsified, and go to the parser as pointer
 * and size. Refused input comes from tables that feed two parameterised suites. The tests share no
 * mutable state, so their order does not matter.
 */
#include "wayhub/WireFormat.h"

#include <gtest/gtest.h>

#include "wayhub/tests/MessageBuilder.h"

namespace wayhub {
namespace {

using test::Announcement;
using test::kMac;
using test::MessageBuilder;

TEST(WireFormat, AnnouncementKeepsCutFields) {
    // Both texts exceed what is kept: 40 characters become 32 and 60 become 48. MAC and port still
    // come out right, so the parser has to step over a field's full sent length, not the part it
    // kept.
    const Bytes message = Announcement(2, std::string(40, 'n'), std::string(60, 's'), kMac, 8000);
    DeviceAnnouncement out;
    ASSERT_TRUE(ParseDeviceAnnouncement(message.data(), message.size(), out));
    EXPECT_EQ(out.command, 2);
    EXPECT_EQ(out.name, std::string(32, 'n'));
    EXPECT_EQ(out.serial, std::string(48, 's'));
    EXPECT_EQ(out.mac, "00-1a-2b-3c-4d-5e");
    EXPECT_EQ(out.port, 8000);
}

// The length in front of the port is 0 here, yet both bytes are read; lengths of 3 and -1 are
// refused in the table below.
TEST(WireFormat, PortIsTwoBytesWhateverItsLengthSays) {
    const Bytes message = MessageBuilder(1).Int32(0).Field("a").Field("b").Field(kMac).Int32(0).Port(0x1234).Build();
    DeviceAnnouncement out;
    ASSERT_TRUE(ParseDeviceAnnouncement(message.data(), message.size(), out));
    EXPECT_EQ(out.port, 0x1234);
}

// The label becomes part of the test's name, so it must be unique and hold only letters, digits
// and underscores.
struct MalformedCase {
    const char* what;
    Bytes message;
};

class MalformedAnnouncement : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedAnnouncement, IsRefused) {
    const Bytes& message = GetParam().message;
    DeviceAnnouncement out;
    EXPECT_FALSE(ParseDeviceAnnouncement(message.data(), message.size(), out));
}

Bytes WithNameLength(std::int32_t length) {
    return MessageBuilder(2).Int32(0).Int32(length).Text("cam1").Field("sn").Field(kMac).Int32(2).Port(1).Build();
}

Bytes WithPortLength(std::int32_t length) {
    return MessageBuilder(2).Int32(0).Field("cam1").Field("sn").Field(kMac).Int32(length).Port(1).Build();
}

// Each row should break one rule only, or its refusal proves nothing about that rule. A number
// given to Build replaces the true total. The five-byte row states a total of 5, which matches its
// size, so only the minimum header length can refuse it.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedAnnouncement,
    testing::Values(
        MalformedCase{"total_too_small",
                      MessageBuilder(2).Int32(0).Field("a").Field("b").Field(kMac).Int32(2).Port(1).Build(30)},
        MalformedCase{"total_too_large",
                      MessageBuilder(2).Int32(0).Field("a").Field("b").Field(kMac).Int32(2).Port(1).Build(100)},
        MalformedCase{"name_length_2000", WithNameLength(2000)},
        MalformedCase{"name_length_minus_1", WithNameLength(-1)}, MalformedCase{"name_past_end", WithNameLength(40)},
        MalformedCase{"port_length_3", WithPortLength(3)}, MalformedCase{"port_length_minus_1", WithPortLength(-1)},
        MalformedCase{"port_bytes_missing",
                      MessageBuilder(2).Int32(0).Field("a").Field("b").Field(kMac).Int32(2).Build()},
        MalformedCase{"header_only", MessageBuilder(2).Build()},
        MalformedCase{"shorter_than_header", Bytes{5, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.what); });

// The array is longer than a MAC so that reading too far shows: 0x99 must not appear for length 8,
// and length 3 must give 00 in the last three places although other bytes lie there.
TEST(WireFormat, MacTextUsesOnlyTheFieldsBytes) {
    const std::uint8_t bytes[] = {0xAB, 0x01, 0xFF, 0x10, 0x02, 0x03, 0x99, 0x98};
    EXPECT_EQ(MacText(bytes, 6), "ab-01-ff-10-02-03");
    EXPECT_EQ(MacText(bytes, 8), "ab-01-ff-10-02-03");
    EXPECT_EQ(MacText(bytes, 3), "ab-01-ff-00-00-00");
    EXPECT_EQ(MacText(nullptr, 0), "00-00-00-00-00-00");
}

TEST(WireFormat, ShortMacFieldInAnnouncementIsPadded) {
    const Bytes message = Announcement(1, "cam", "sn", Bytes{0xC0, 0xFF}, 80);
    DeviceAnnouncement out;
    ASSERT_TRUE(ParseDeviceAnnouncement(message.data(), message.size(), out));
    EXPECT_EQ(out.mac, "c0-ff-00-00-00-00");
}

struct LookupCase {
    const char* what;
    Bytes message;
    bool wellFormed;
    // Compared only when wellFormed is true; the refused rows carry 0.
    std::uint8_t command;
};

class ClientLookupParse : public testing::TestWithParam<LookupCase> {};

TEST_P(ClientLookupParse, AcceptsOnlyWholeFields) {
    const LookupCase& c = GetParam();
    ClientLookup out;
    EXPECT_EQ(ParseClientLookup(c.message.data(), c.message.size(), out), c.wellFormed);
    if (c.wellFormed) {
        EXPECT_EQ(out.command, c.command);
    }
}

// Command 9 is unknown but still parses, so turning it away is left to the caller. An address
// length of 6 is refused even though all six bytes are present.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClientLookupParse,
    testing::Values(LookupCase{"address_lookup", test::AddressLookup("cam1", "sn"), true, 1},
                    LookupCase{"name_past_end", MessageBuilder(1).Int32(50).Text("cam1").Field("sn").Build(), false, 0},
                    LookupCase{"negative_serial", MessageBuilder(1).Field("cam1").Int32(-1).Build(), false, 0},
                    LookupCase{"serial_missing", MessageBuilder(1).Field("cam1").Build(), false, 0},
                    LookupCase{"name_lookup", test::NameLookup({10, 1, 2, 3}), true, 2},
                    LookupCase{"address_length_6", MessageBuilder(2).Int32(6).Raw({10, 1, 2, 3, 0, 0}).Build(), false,
                               0},
                    LookupCase{"address_missing", MessageBuilder(2).Int32(4).Build(), false, 0},
                    LookupCase{"wrong_total", MessageBuilder(1).Field("cam1").Field("sn").Build(99), false, 0},
                    LookupCase{"unknown_command", MessageBuilder(9).Int32(7).Build(), true, 9}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(WireFormat, AddressLookupKeepsCutFields) {
    const Bytes message = test::AddressLookup(std::string(33, 'n'), std::string(49, 's'));
    ClientLookup out;
    ASSERT_TRUE(ParseClientLookup(message.data(), message.size(), out));
    EXPECT_EQ(out.name, std::string(32, 'n'));
    EXPECT_EQ(out.serial, std::string(48, 's'));
}

// Three bytes cannot hold the four-byte total. Totals of 5000 and 0xFFFFFFFF count as ready after
// four bytes, because waiting for that many could stall the receiver; the parser gets to judge the
// message instead.
TEST(WireFormat, MessageIsReadyOnceItsTotalHasArrived) {
    const Bytes message = Announcement(2, "cam1", "sn", kMac, 1);
    EXPECT_FALSE(IsMessageReady(message.data(), 3));
    EXPECT_FALSE(IsMessageReady(message.data(), message.size() - 1));
    EXPECT_TRUE(IsMessageReady(message.data(), message.size()));
    const Bytes tooLong = MessageBuilder(2).Build(5000);
    EXPECT_TRUE(IsMessageReady(tooLong.data(), 4));
    const Bytes negative = MessageBuilder(2).Build(0xFFFFFFFF);
    EXPECT_TRUE(IsMessageReady(negative.data(), 4));
}

TEST(WireFormat, RepliesByteForByte) {
    EXPECT_EQ(DeviceAcceptedReply(), test::StatusReply(1, 0));
    EXPECT_EQ(DeviceRejectedReply(), test::StatusReply(2, 3));
    EXPECT_EQ(ClientFailureReply(), test::StatusReply(2, 3));

    const Bytes address = ClientAddressReply({192, 168, 1, 20}, 0xABCD);
    // The total of 25 is 17 bytes up to the address, 4 of address, 2 of port and 2 zeros. The port
    // goes low byte first: 0xABCD becomes CD AB.
    const Bytes expected{25, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 192, 168, 1, 20, 0xCD, 0xAB, 0, 0};
    EXPECT_EQ(address, expected);
}

// 49 is 17 leading bytes plus the 32-byte field, where five letters leave 27 zeros. A name of 32
// or more leaves no terminating zero, so a reader must stop at the field's end.
TEST(WireFormat, NameReplyFillsA32ByteField) {
    const Bytes shortName = ClientNameReply("cam01");
    ASSERT_EQ(shortName.size(), 49u);
    EXPECT_EQ(shortName[0], 49);
    EXPECT_EQ(shortName[12], 3);
    EXPECT_EQ(std::string(shortName.begin() + 17, shortName.begin() + 22), "cam01");
    EXPECT_EQ(Bytes(shortName.begin() + 22, shortName.end()), Bytes(27, 0));

    const Bytes longName = ClientNameReply(std::string(40, 'x').c_str());
    EXPECT_EQ(std::string(longName.begin() + 17, longName.end()), std::string(32, 'x'));
}

TEST(WireFormat, AddressTexts) {
    EXPECT_EQ(DottedText({10, 0, 0, 254}), "10.0.0.254");
    EXPECT_EQ(DottedToAddress("10.0.0.254"), (IPv4{10, 0, 0, 254}));
    EXPECT_EQ(DottedToAddress("no address"), (IPv4{255, 255, 255, 255}));
    EXPECT_EQ(DottedToAddress(nullptr), (IPv4{255, 255, 255, 255}));
}

}  // namespace
}  // namespace wayhub
