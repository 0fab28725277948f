// Text, digest and file helpers.

#include "client/lib/ZorvikWithFileUtility.h"
#include "client/lib/ZorvikWithStringUtility.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Client::Lib;

TEST(MD5String, RfcVectorsInUpperCase) {
    EXPECT_EQ(MD5String("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(MD5String(""), "D41D8CD98F00B204E9800998ECF8427E");
    // These 80 bytes need more than one 64-byte MD5 block.
    EXPECT_EQ(MD5String("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
              "57EDF4A22BE3C955AC49DA2E2107B67A");
    // Longer than one 16 KiB piece.
    EXPECT_EQ(MD5String(std::string(1000000, 'a')), "7707D6AE4E027C70EEA2A935C2296F21");
}

TEST(IsIPAddress, Table) {
    // The accepted rows cover leading zeros, outer blanks and the upper limit 255. The rejected
    // ones include a missing, an extra and an empty part, text after an inner blank, and a last
    // part so long that it relies on the cap in the digit loop.
    struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"1.2.3.4", true},    {"  010.0.0.1  ", true}, {"255.255.255.255", true},
        {"1.2.3", false},     {"1.2.3.4.5", false},    {"1..2.3", false},
        {"1.2.3.256", false}, {"a.b.c.d", false},      {"1.2.3.4x", false},
        {"", false},          {".1.2.3", false},       {"1.2.3.", false},
        {"1.2.3.4 5", false}, {"256.1.1.1", false},    {"1.2.3.99999999999", false},
    };
    // The quotes in the message make blanks at the ends visible when a row fails.
    for (const auto& c : cases) EXPECT_EQ(IsIPAddress(c.text), c.ok) << "\"" << c.text << "\"";
}

TEST(StrToDateTimeEx, Table) {
    // The expected text is what DateTimeToText makes of the parsed value, so slashes come back as
    // dashes and one-digit fields with a leading zero. The two 29 February rows differ in the
    // year: 2012 is a leap year, 2011 is not.
    struct {
        const char* text;
        const char* expected;  // null: not a date-time
    } cases[] = {
        {"2010-11-10 08:05:09", "2010-11-10 08:05:09"},
        {"2010/11/10 08:05:09", "2010-11-10 08:05:09"},
        {"2010-1-2 3:4:5", "2010-01-02 03:04:05"},
        {"2012-02-29 23:59:59", "2012-02-29 23:59:59"},
        {"2011-02-29 00:00:00", nullptr},
        {"2010-11-10", nullptr},
        {"2010-11-10 08:05", nullptr},
        {"2010-xx-10 08:05:09", nullptr},
        {"2010-11-10 24:00:00", nullptr},
    };
    for (const auto& c : cases) {
        auto parsed = StrToDateTimeEx(c.text);
        if (c.expected == nullptr) {
            EXPECT_FALSE(parsed) << c.text;
        } else {
            // An ASSERT is needed here, since the next line dereferences the result. A failure
            // also ends the test, so later rows do not run.
            ASSERT_TRUE(parsed) << c.text;
            EXPECT_EQ(DateTimeToText(*parsed), c.expected);
        }
    }
    ASSERT_TRUE(StrToDateTimeEx(""));
    // Empty text is a valid input with a value of its own, the epoch, and must not be confused
    // with a failed parse.
    EXPECT_EQ(*StrToDateTimeEx(""), std::chrono::local_seconds{});
}

TEST(StringUtility, PaddingAndCutting) {
    EXPECT_EQ(PadLeft("123", 8, '0'), "00000123");
    // Nine characters cut to eight: the first is lost, the last ones stay.
    EXPECT_EQ(PadLeft("123456789", 8, '0'), "23456789");
    EXPECT_EQ(SubStrBeforeLast("/home/op/Map/a.jpg", "/"), "/home/op/Map");
    EXPECT_EQ(SubStrAfterLast("/a.jpg", "/"), "a.jpg");
    // With the separator alone there is nothing on either side, so the result equals that for an
    // absent separator.
    EXPECT_EQ(SubStrBeforeLast("/", "/"), "");
    EXPECT_EQ(SubStrAfterLast("/", "/"), "");
    // The cut is at the first of the two separators, which leaves the second one inside the part
    // behind it.
    EXPECT_EQ(SubStrBefore("k=v=w", "="), "k");
    EXPECT_EQ(SubStrAfter("k=v=w", "="), "v=w");
    EXPECT_EQ(SubStrAfter("kvw", "="), "");
}

TEST(StringUtility, ReplaceAndContain) {
    EXPECT_EQ(ReplaceAll("2010/11/10", "/", "-", true), "2010-11-10");
    EXPECT_EQ(ReplaceAll("aXbxc", "x", "-", false), "a-b-c");
    EXPECT_EQ(ReplaceAll("aXbxc", "x", "-", true), "aXb-c");
    // The match at 0 uses up two letters, and the single one left is too short for another match,
    // so the result is "ba" and not "bb" or "ab".
    EXPECT_EQ(ReplaceAll("aaa", "aa", "b", true), "ba");
    EXPECT_EQ(ReplaceAll("abc", "", "z", true), "abc");
    EXPECT_TRUE(ContainsText("Config_Host_1", "HOST"));
    EXPECT_FALSE(ContainsText("abc", ""));
    EXPECT_TRUE(TextToBool("1x"));
    EXPECT_FALSE(TextToBool(""));
    EXPECT_EQ(BoolToText(false), "0");
}

TEST(SplitString, KeepsEmptyPartsAndAppends) {
    // The list starts with an entry to show that SplitString does not clear it: three parts are
    // returned, yet the list then holds four.
    std::vector<std::string> list{"old"};
    EXPECT_EQ(SplitString("a;;b", ";", list), 3);
    EXPECT_EQ(list, (std::vector<std::string>{"old", "a", "", "b"}));

    // Parts of 299 and 300 bytes show that long parts come through uncut.
    std::string longText = std::string(299, 'x') + ";" + std::string(300, 'y');
    std::vector<std::string> parts;
    EXPECT_EQ(SplitString(longText, ";", parts), 2);
    EXPECT_EQ(parts[0], std::string(299, 'x'));
    EXPECT_EQ(parts[1], std::string(300, 'y'));
}

TEST(FileUtility, SizeAndDivision) {
    auto folder = std::filesystem::temp_directory_path() / ("clientfile" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "empty.bin").close();
    // The temporary stream is destroyed at the end of the statement, which writes and closes the
    // file before its size is read.
    std::ofstream(folder / "five.dat") << "12345";
    EXPECT_EQ(FileSizeOf((folder / "missing").string()), -1);
    EXPECT_EQ(FileSizeOf((folder / "empty.bin").string()), 0);
    // The last path component may hold a wildcard. Only five.dat matches here, so the size
    // expected is unambiguous.
    EXPECT_EQ(FileSizeOf((folder / "*.dat").string()), 5);
    std::filesystem::remove_all(folder);

    // An exact multiple must not be rounded up, one more must start a second piece, and zero needs
    // none.
    EXPECT_EQ(DivCeil(262144, 262144), 1);
    EXPECT_EQ(DivCeil(262145, 262144), 2);
    EXPECT_EQ(DivCeil(0, 262144), 0);
}
