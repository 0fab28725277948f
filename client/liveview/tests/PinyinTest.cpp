// Pinyin initials of GB2312 text for the tree search.

#include "client/liveview/Unit_Handler_Pinyin.h"

#include "platform/TextCodec.h"

#include <gtest/gtest.h>

using namespace Client;

namespace {

TEST(Pinyin, InitialsOfTexts) {
    struct Case {
        const char* text;
        const char* initials;
    } cases[] = {
        {"浙江", "ZJ"}, {"参数", "SS"}, {"大门口01", "DMK01"}, {"ZJ-01", "ZJ-01"},
        {"阿", "A"},    {"座", "Z"},    {"仓库", "CK"},        {"", ""},
    };
    for (auto& c : cases) EXPECT_EQ(PinyinInitialsUtf8(c.text), c.initials) << c.text;
}

TEST(Pinyin, ByteRules) {
    EXPECT_EQ(PinyinInitialOf(0xB2, 0xCE), 'S');
    EXPECT_EQ(PinyinInitialOf(0xB2, 0xCD), 'C');
    EXPECT_EQ(PinyinInitialOf(0xA1, 0xA1), 0);
    // Trail bytes outside GB2312: whole-row letters only.
    EXPECT_EQ(PinyinInitialOf(0xB1, 0x40), 'B');
    EXPECT_EQ(PinyinInitialOf(0xB0, 0x40), 0);
    EXPECT_EQ(PinyinInitialOf(0xD8, 0x40), 0);
    // A lone last byte of 0xA0 or more stays as it is.
    EXPECT_EQ(GetPinyinInitials(std::string("ab\xD5", 3)), std::string("ab\xD5", 3));
    EXPECT_EQ(GetPinyinInitials(std::string("\xD5\xE3", 2)), "Z");
}

TEST(Pinyin, SearchIgnoresCase) {
    for (const char* search : {"zj", "ZJ", "zJ"}) {
        EXPECT_TRUE(PinyinMatches("浙江", search)) << search;
        EXPECT_TRUE(PinyinMatches("ZJ-01", search)) << search;
        EXPECT_FALSE(PinyinMatches("大门", search)) << search;
    }
    EXPECT_FALSE(PinyinMatches("浙江", ""));
}

}  // namespace
