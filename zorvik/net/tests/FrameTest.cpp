/*
 * Pins down the 64-byte frame header from both sides: the bytes the builder writes and the bytes
 * the parser takes or refuses. The parser cases use headers put together by hand, so a mistake
 * shared by builder and parser can't hide. The last test joins both directions, encoding a packed
 * body with two extra parts and reading the header back from the finished frame.
 */
#include "zorvik/net/Frame.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/TextCodec.h"
#include "zorvik/base/Pack.h"

using namespace Zorvik;

namespace {

// Joins the parts without checking their widths: 10 bytes of magic, 8 of number, 22 of filler and
// three lengths of 8 make 64. A caller that passes a shorter field gets a shorter header, which is
// how the "short" case comes to 63 bytes.
std::string Header(std::string_view magic, std::string_view number, std::string_view l1, std::string_view l2,
                   std::string_view l3, char filler = '0') {
    std::string bytes(magic);
    bytes += number;
    bytes.append(22, filler);
    bytes.append(l1).append(l2).append(l3);
    return bytes;
}

}  // namespace

// A value of nine digits shows which end is cut: 123456789 becomes 12345678 with KeepFirst and
// 23456789 with KeepLast.
TEST(FrameHeaderTest, NumberFieldsArePaddedAndCut) {
    struct Case {
        int64_t value;
        NumberCut cut;
        const char* field;
    } cases[] = {
        {100, NumberCut::KeepFirst, "00000100"},      {0, NumberCut::KeepFirst, "00000000"},
        {12345678, NumberCut::KeepFirst, "12345678"}, {123456789, NumberCut::KeepFirst, "12345678"},
        {123456789, NumberCut::KeepLast, "23456789"}, {1, NumberCut::KeepLast, "00000001"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatNumberField(c.value, c.cut), c.field) << c.value;
}

TEST(FrameHeaderTest, BuiltHeaderIsTheFixedLayout) {
    // The number has nine digits and loses its last one, while the lengths 100, 0 and 7 are padded
    // with zeros to eight.
    std::string header = BuildFrameHeader({123456789, 100, 0, 7});
    EXPECT_EQ(header,
              "KORVEXIAN1"
              "12345678"
              "0000000000000000000000"
              "00000100"
              "00000000"
              "00000007");
    EXPECT_EQ(header.size(), FrameHeaderSize);
}

TEST(FrameHeaderTest, ParseAcceptsAndRejects) {
    // In the rows that are refused, number and l1 are only placeholders and are not compared. "
    // -12x45" gives -12 because reading stops at the x.
    struct Case {
        const char* name;
        std::string bytes;
        HeaderCheck check;
        int64_t number;
        uint64_t l1;
    } cases[] = {
        {"plain", Header("KORVEXIAN1", "00000042", "00000100", "00000002", "00000003"), HeaderCheck::Valid, 42, 100},
        {"byte 9 not 1", Header("KORVEXIAN7", "00000042", "00000100", "00000000", "00000000"), HeaderCheck::Valid, 42,
         100},
        {"filler not 0", Header("KORVEXIAN1", "00000001", "00000005", "00000000", "00000000", 'x'), HeaderCheck::Valid,
         1, 5},
        {"number lenient", Header("KORVEXIAN1", "  -12x45", "00000001", "00000000", "00000000"), HeaderCheck::Valid,
         -12, 1},
        {"number without digits", Header("KORVEXIAN1", "abcdefgh", "00000001", "00000000", "00000000"),
         HeaderCheck::Valid, 0, 1},
        {"wrong magic", Header("KORVEXIAM1", "00000001", "00000001", "00000000", "00000000"), HeaderCheck::WrongMagic,
         0, 0},
        {"lower-case magic", Header("korvexian1", "00000001", "00000001", "00000000", "00000000"),
         HeaderCheck::WrongMagic, 0, 0},
        {"short", Header("KORVEXIAN1", "00000001", "00000001", "00000000", "0000000"), HeaderCheck::WrongMagic, 0, 0},
    };
    for (const Case& c : cases) {
        // A new header for each case, so values parsed for an earlier one can't satisfy this one.
        FrameHeader header;
        EXPECT_EQ(ParseFrameHeader(c.bytes, header), c.check) << c.name;
        if (c.check == HeaderCheck::Valid) {
            EXPECT_EQ(header.Number, c.number) << c.name;
            EXPECT_EQ(header.L1, c.l1) << c.name;
        }
    }
}

// Every length field is read as the frame number is: leading blanks and one
// sign skipped, digits up to the first other character, 0 without digits; a
// negative length is refused.
TEST(FrameHeaderTest, LengthFieldsAreReadAsNumbers) {
    // "+-000010" is 0 because the second sign ends the number before any digit. "-0000000" passes
    // since its value is not below zero, whereas "   -0001" is -1 and refused.
    struct Case {
        const char* field;
        HeaderCheck check;
        uint64_t length;
    } cases[] = {
        {"00000010", HeaderCheck::Valid, 10},    {"+0000010", HeaderCheck::Valid, 10},
        {"      10", HeaderCheck::Valid, 10},    {"  +00010", HeaderCheck::Valid, 10},
        {"\t+000010", HeaderCheck::Valid, 10},   {"10      ", HeaderCheck::Valid, 10},
        {"0000001a", HeaderCheck::Valid, 1},     {"abcdefgh", HeaderCheck::Valid, 0},
        {"+-000010", HeaderCheck::Valid, 0},     {"+ 000010", HeaderCheck::Valid, 0},
        {"-0000000", HeaderCheck::Valid, 0},     {"-0000010", HeaderCheck::BadLength, 0},
        {"   -0001", HeaderCheck::BadLength, 0},
    };
    for (const Case& c : cases) {
        // Puts the field in each of the three places in turn with zeros in the other two, so a
        // length that is read differently from its neighbours shows up.
        for (int part = 0; part < 3; ++part) {
            std::string lengths[3] = {"00000000", "00000000", "00000000"};
            lengths[part] = c.field;
            FrameHeader header;
            EXPECT_EQ(ParseFrameHeader(Header("KORVEXIAN1", "00000001", lengths[0], lengths[1], lengths[2]), header),
                      c.check)
                << c.field << " in L" << part + 1;
            if (c.check != HeaderCheck::Valid) continue;
            const uint64_t read[3] = {header.L1, header.L2, header.L3};
            EXPECT_EQ(read[part], c.length) << c.field << " in L" << part + 1;
        }
    }
}

TEST(FrameHeaderTest, ChineseBodyTravelsAsGb2312) {
    CPack pack;
    pack.SetFunNo("TBranch.Add");
    pack.AddFieldValue("BranchName", 1, "总部大楼");
    std::string body;
    ASSERT_TRUE(pack.GetText(body));

    // The body goes in as UTF-8 and is converted inside the call; the conversion below only yields
    // the expected bytes.
    std::string frame = EncodeFrame(7, body, "ab", "c");
    std::string gb = Platform::Utf8ToGb(body);
    ASSERT_EQ(gb.size(), body.size() - 4);  // four characters: 3 bytes in UTF-8, 2 in GB2312
    FrameHeader header;
    ASSERT_EQ(ParseFrameHeader(std::string_view(frame).substr(0, FrameHeaderSize), header), HeaderCheck::Valid);
    EXPECT_EQ(header.Number, 7);
    // L1 counts the converted bytes, four fewer than the UTF-8 body has. A reader given the UTF-8
    // size would take the first four bytes behind the body as part of it.
    EXPECT_EQ(header.L1, gb.size());
    EXPECT_EQ(header.L2, 2u);
    EXPECT_EQ(header.L3, 1u);
    EXPECT_EQ(frame.substr(FrameHeaderSize, gb.size()), gb);
    // "总" is D7 DC in GB2312.
    EXPECT_NE(frame.find("\xD7\xDC"), std::string::npos);
    // The two extra parts follow the body with no separator, so only L2 and L3 tell where "ab"
    // ends and "c" begins. Comparing up to the end of the frame also shows that nothing trails
    // them.
    EXPECT_EQ(frame.substr(FrameHeaderSize + gb.size()), "abc");
}
