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

// Characters of the second level are ordered by radical: each must still
// convert by its reading, and positions without a character to a blank.
TEST(Pinyin, SecondLevelCharacters) {
    struct Case {
        const char* text;
        const char* initials;
    } cases[] = {
        {"亟", "J"}, {"丞", "C"}, {"齄", "Z"}, {"佶", "J"}, {"亳州", "BZ"}, {"邯郸亳", "HDB"},
    };
    for (auto& c : cases) EXPECT_EQ(PinyinInitialsUtf8(c.text), c.initials) << c.text;
    // The first and the last character of the second level.
    EXPECT_EQ(PinyinInitialOf(0xD8, 0xA1), 'C');
    EXPECT_EQ(PinyinInitialOf(0xF7, 0xFE), 'Z');
    for (unsigned char lead = 0xD8; lead <= 0xF7; ++lead)
        for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
            char letter = PinyinInitialOf(lead, (unsigned char)trail);
            EXPECT_TRUE(letter == ' ' ||
                        (letter >= 'A' && letter <= 'Z' && letter != 'I' && letter != 'U' && letter != 'V'))
                << std::hex << int(lead) << " " << trail << " " << letter;
        }
    EXPECT_TRUE(PinyinMatches("亳州仓库", "bzck"));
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
