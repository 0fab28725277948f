/*
 * Pins down the results of the text helpers, the MD5 digest and the GUID text, with the weight on
 * edge cases: counts out of range, absent markers, unreadable numbers and empty input give a
 * defined value instead of an error. Larger sets of cases are tables run by one loop, which prints
 * the input or its size when a case fails. The tests share no state, so their order does not
 * matter.
 */
#include "zorvik/base/Guid.h"
#include "zorvik/base/Md5.h"
#include "zorvik/base/StringUtils.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <set>

using namespace Zorvik;

namespace {

TEST(StringUtils, NumbersFromAndToText) {
    EXPECT_EQ(IntToStr(-5), "-5");
    EXPECT_EQ(UIntToStr(4294967295u), "4294967295");
    struct Case {
        const char* text;
        int value;
    };
    // Leading white space is skipped, one sign may stand directly before the digits, and reading
    // stops at the first other character: "  42abc" gives 42, but "- 5" gives 0 because a space
    // follows the sign. Values beyond the range of int are clamped to INT_MAX or INT_MIN.
    const Case cases[] = {
        {"  42abc", 42},
        {"-17", -17},
        {"+8", 8},
        {"\t\n 3", 3},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"- 5", 0},
        {"007", 7},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
        EXPECT_EQ(StrToIntDef(c.text), c.value) << c.text;
    }
}

TEST(StringUtils, Pieces) {
    EXPECT_EQ(LeftStr("abc", 2), "ab");
    EXPECT_EQ(LeftStr("abc", 5), "abc");
    EXPECT_EQ(LeftStr("abc", -1), "");
    EXPECT_EQ(RightStr("abc", 5), "abc");
    EXPECT_EQ(RightStr("abc", 2), "bc");
    // Positions count from 0, so 2 is the "R". The next case asks for five characters from
    // position 8 and gets the two that are left.
    EXPECT_EQ(MidStr("KORVEXIAN1", 2, 3), "RVE");
    EXPECT_EQ(MidStr("KORVEXIAN1", 8, 5), "N1");
    EXPECT_EQ(MidStr("abc", 7, 3), "abc");  // count not below the length: the whole text
    // Here the count 3 is below the length 6, so the start past the end decides and the result is
    // empty.
    EXPECT_EQ(MidStr("abcdef", 7, 3), "");
    EXPECT_EQ(ZeroString(3), "000");
    EXPECT_EQ(PadLeft8("100"), "00000100");
    // Text longer than eight characters keeps its left part, so the final "9" is lost.
    EXPECT_EQ(PadLeft8("123456789"), "12345678");
    EXPECT_EQ(PadLeft8(""), "00000000");
}

TEST(StringUtils, Searches) {
    EXPECT_TRUE(IsIPAddressText("192.168.1.10"));
    // Three dots without a single digit pass, while two dots or a letter do not.
    EXPECT_TRUE(IsIPAddressText("..."));
    EXPECT_FALSE(IsIPAddressText("192.168.1"));
    EXPECT_FALSE(IsIPAddressText("192.168.1.1a"));
    EXPECT_FALSE(IsIPAddressText(""));

    EXPECT_EQ(FindLast("a.b.c", "."), 3);
    EXPECT_EQ(FindLast("abc", "x"), -1);
    // An empty search text is found at the very end, at position 3 of "abc", and not reported as
    // missing.
    EXPECT_EQ(FindLast("abc", ""), 3);
    // The cut is at the first dot. Without the separator the result is empty, not the whole text.
    EXPECT_EQ(LeftOfText("/a.b/db/file", "."), "/a");
    EXPECT_EQ(LeftOfText("file", "."), "");
    EXPECT_TRUE(ContainsText("abc", "bc"));
    EXPECT_FALSE(ContainsText("abc", "BC"));

    struct Case {
        const char* text;
        const char* open;
        const char* close;
        const char* between;
    };
    // The result runs from the end of the first opening tag to the start of the last closing tag.
    // It is empty when a tag is missing, is itself empty, or when the closing tag comes first.
    const Case cases[] = {
        {"<A>x</A>", "<A>", "</A>", "x"},
        {"<A>x</A>y</A>", "<A>", "</A>", "x</A>y"},  // last closing tag
        {"<A><A>x</A>", "<A>", "</A>", "<A>x"},      // first opening tag
        {"<A></A>", "<A>", "</A>", ""},
        {"</A>x<A>", "<A>", "</A>", ""},
        {"<a>x</a>", "<A>", "</A>", ""},  // case counts
        {"<A>x", "<A>", "</A>", ""},
        {"<A>", "<A>", "</A>", ""},
        {"", "<A>", "</A>", ""},
        {"<A>x</A>", "", "</A>", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(GetTextBetween(c.text, c.open, c.close), c.between) << c.text;
}

TEST(StringUtils, ReplaceAllNeverSearchesWhatItInserted) {
    std::string text = "a\r\nb\r\n";
    ReplaceAll(text, "\r\n", "\x01");
    EXPECT_EQ(text,
              "a\x01"
              "b\x01");
    text = "aa";
    // Each of the two original letters is replaced once, giving four. Searching the inserted text
    // as well would find a new "a" every time and never finish.
    ReplaceAll(text, "a", "aa");
    EXPECT_EQ(text, "aaaa");
    ReplaceAll(text, "", "x");
    EXPECT_EQ(text, "aaaa");
}

TEST(Md5, KnownDigests) {
    struct Case {
        std::string text, digest;
    };
    // MD5 works on 64-byte blocks and appends at least 9 bytes, a marker and an 8-byte length. So
    // 55 bytes just fill one block (55 + 9 = 64), 56 need a second, and 120 need a third.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72"},  // one block with padding
        {std::string(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b"},  // padding spills over
        {std::string(64, 'y'), "b0c4864f4e28d2d76929c38d87db7ed5"},
        {std::string(120, 'y'), "723628a6315542e744e4bc6e2f9c84d2"},
    };
    for (const Case& c : cases) EXPECT_EQ(MD5LowerHex(c.text), c.digest) << c.text.size() << " bytes";
}

TEST(Guid, PatternAndUniqueness) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        std::string g = NewGuidString();
        // An assertion that ends the test, because the fixed positions read below exist only in a
        // text of 38 characters: 36 plus two braces.
        ASSERT_EQ(g.size(), 38u);
        EXPECT_EQ(g.front(), '{');
        EXPECT_EQ(g.back(), '}');
        for (int dash : {9, 14, 19, 24}) EXPECT_EQ(g[dash], '-') << g;
        for (int k = 1; k < 37; ++k) {
            if (k == 9 || k == 14 || k == 19 || k == 24) continue;
            char c = g[k];
            ASSERT_TRUE(std::isxdigit(static_cast<unsigned char>(c))) << g;
            // Letters in the third group, positions 15 to 18, must be lower case and all other
            // letters upper case. Digits have no case and are passed over.
            bool third = k >= 15 && k <= 18;
            if (std::isalpha(static_cast<unsigned char>(c))) {
                EXPECT_EQ(std::islower(static_cast<unsigned char>(c)) != 0, third) << g;
            }
        }
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace
