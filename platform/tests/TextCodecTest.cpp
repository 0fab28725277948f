#include "platform/TextCodec.h"

#include <gtest/gtest.h>

using Platform::GbLength;
using Platform::GbToUtf8;
using Platform::Utf8ToGb;

TEST(TextCodec, ChineseTextBecomesGb2312BytesAndBack) {
    const std::string utf8 = "通道1";
    const std::string gb = Utf8ToGb(utf8);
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
    EXPECT_EQ(GbToUtf8(std::string("a\xCD")), "a?");
    EXPECT_EQ(Utf8ToGb(""), "");
}
