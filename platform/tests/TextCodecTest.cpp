/*
 * Tests the conversions between UTF-8 and GB18030 from three sides: known byte strings, damaged
 * input, and a comparison of the table-driven converter with iconv itself. Length and prefix are
 * checked against the same encoded bytes, since callers use them to keep text within limits.
 */
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <cstdint>

using Platform::GbLength;
using Platform::GbPrefix;
using Platform::GbToUtf8;
using Platform::Utf8ToGb;

TEST(TextCodec, ChineseTextBecomesGb2312BytesAndBack) {
    const std::string utf8 = "通道1";
    const std::string gb = Utf8ToGb(utf8);
    // The literal is split so that the digit 1 is not read as part of the hex escape before it.
    EXPECT_EQ(gb, std::string("\xCD\xA8\xB5\xC0"
                              "1"));
    EXPECT_EQ(GbToUtf8(gb), utf8);
    EXPECT_EQ(GbLength("主机备注"), 8u);
    EXPECT_EQ(GbLength("abc"), 3u);
}

TEST(TextCodec, CharactersOutsideGb2312SurviveTheRoundTrip) {
    const std::string utf8 = "€ 😀 ä";
    EXPECT_EQ(GbToUtf8(Utf8ToGb(utf8)), utf8);
}

TEST(TextCodec, BrokenInputBecomesQuestionMarksWithoutLosingTheRest) {
    EXPECT_EQ(Utf8ToGb(std::string("a\xFF"
                                   "b")),
              "a?b");
    // 0xCD opens a two-byte character whose second byte is absent; the leftover byte becomes one
    // question mark.
    EXPECT_EQ(GbToUtf8(std::string("a\xCD")), "a?");
    EXPECT_EQ(Utf8ToGb(""), "");
}

TEST(TextCodec, PrefixCutsOnlyBetweenWholeCharacters) {
    const std::string gb = Utf8ToGb("a通😀b");  // 1 + 2 + 4 + 1 bytes
    struct Case {
        std::string text;
        size_t characters;
        size_t bytes;
    } cases[] = {{gb, 0, 0},
                 {gb, 1, 1},
                 {gb, 2, 3},
                 {gb, 3, 7},
                 {gb, 4, 8},
                 {gb, 9, 8},
                 {gb.substr(0, 2), 2, 1},  // the second character's bytes end early
                 {gb.substr(0, 5), 3, 3}};
    // Asking for 9 characters of a four-character text gives its full 8 bytes. With five bytes
    // left of the text, the emoji has only two of its four, so the cut falls back to 3.
    for (const Case& c : cases) EXPECT_EQ(GbPrefix(c.text, c.characters), c.bytes) << c.characters;
}

// The conversion by table gives iconv's bytes for every character of the
// Basic Multilingual Plane, and beyond it too.
TEST(TextCodec, EveryCharacterConvertsAsIconvDoes) {
    iconv_t cd = iconv_open("GB18030", "UTF-8");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    // Converts one character with a plain iconv call, returning "?" where iconv refuses it, just
    // as the codec does.
    auto reference = [&](const std::string& utf8) {
        char out[16];
        char* src = const_cast<char*>(utf8.data());
        size_t srcLeft = utf8.size();
        char* dst = out;
        size_t dstLeft = sizeof out;
        // Returns the descriptor to its initial state, so a refused character cannot affect the
        // next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) return std::string("?");
        return std::string(out, sizeof out - dstLeft);
    };
    // Builds UTF-8 by hand to stay independent of the codec: U+901A gives E9 80 9A.
    auto utf8Of = [](uint32_t cp) {
        std::string s;
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
        return s;
    };
    int wrong = 0;
    // Steps by one through the Basic Multilingual Plane, which the table serves, then by 97 beyond
    // it, where a sample of roughly 10,800 characters keeps the run short.
    for (uint32_t cp = 1; cp <= 0x10FFFF; cp += cp < 0x10000 ? 1 : 97) {
        // Surrogates are not characters and have no valid UTF-8 form.
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        std::string utf8 = utf8Of(cp);
        std::string expected = reference(utf8);
        if (Utf8ToGb(utf8) != expected || GbLength(utf8) != expected.size()) {
            // Reports only the first five mismatches by code point; the total is checked after the
            // loop.
            if (++wrong <= 5) ADD_FAILURE() << "U+" << std::hex << cp;
        }
    }
    iconv_close(cd);
    EXPECT_EQ(wrong, 0);
    // Mixed text keeps its order; bad bytes and cut sequences become "?".
    EXPECT_EQ(Utf8ToGb("a通\x80"
                       "b\xE9\x80"),
              std::string("a\xCD\xA8?b??"));
    // Neither byte can start a character, so each is replaced on its own.
    EXPECT_EQ(Utf8ToGb("\xC0\xAF"), "??");  // an overlong "/"
}
