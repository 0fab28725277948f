// Path, string, Base64 and MD5 units of the control's library part.

#include "control/zorvik/Base64.h"
#include "control/zorvik/FileUtility.h"
#include "zorvik/base/Md5.h"
#include "control/zorvik/StringUtility.h"
#include "zorvik/base/Md5.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace Zorvik;

TEST(FileUtilityTest, PathPieces) {
    struct Case {
        const char* path;
        const char* withoutSlash;
        const char* dirOrPath;
        const char* name;
        const char* ext;
    };
    // "a//" loses just one slash. The extension starts after the last dot of the whole path, so a
    // dot in a folder name gives "d/file".
    const Case cases[] = {
        {"", "", "", "", ""},
        {"/", "", "", "", ""},
        {"a//", "a/", "a/", "", ""},
        {"/tmp/dir.d/file", "/tmp/dir.d/file", "/tmp/dir.d", "file", "d/file"},
        {"name.txt", "name.txt", "name.txt", "name.txt", "txt"},
        {"name", "name", "name", "name", ""},
    };
    CFileUtility files;
    for (const Case& c : cases) {
        EXPECT_EQ(files.ExcludeTrailingSlash(c.path), c.withoutSlash) << c.path;
        EXPECT_EQ(files.ExtractDirOrPath(c.path), c.dirOrPath) << c.path;
        EXPECT_EQ(files.ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(files.ExtractFileExt(c.path), c.ext) << c.path;
    }
    EXPECT_EQ(files.ToBackslashPath("a/b/c"), "a\\b\\c");
    EXPECT_EQ(files.ToSlashPath("a\\b\\c"), "a/b/c");
}

TEST(StringUtilityTest, UrlCoding) {
    CStringUtility s;
    EXPECT_EQ(s.UrlEncode("a b/c"), "a+b%2Fc");
    // A lone byte that is not valid UTF-8: the coding works byte by byte and knows no characters.
    EXPECT_EQ(s.UrlEncode("\xE4"), "%E4");
    EXPECT_EQ(s.UrlDecode("a+b%2fc"), "a b/c");
    // A percent sign without two hex digits after it stays in the text as it is.
    EXPECT_EQ(s.UrlDecode("100%"), "100%");
    EXPECT_EQ(s.UrlDecode("%4"), "%4");
    EXPECT_EQ(s.UrlDecode("%zz"), "%zz");
    EXPECT_EQ(s.UrlDecode(s.UrlEncode("\x01\xFF x")), "\x01\xFF x");
}

TEST(StringUtilityTest, PiecesPaddingAndTests) {
    CStringUtility s;
    EXPECT_EQ(s.LeftOfFirst("a=b=c", "="), "a");
    EXPECT_EQ(s.RightOfFirst("a=b=c", "="), "b=c");
    EXPECT_EQ(s.RightOfLast("a=b=c", "="), "c");
    // Without the separator both sides are empty; the text is not handed back whole.
    EXPECT_EQ(s.LeftOfFirst("abc", "="), "");
    EXPECT_EQ(s.RightOfFirst("abc", "="), "");
    EXPECT_TRUE(s.StartsWith("abc", ""));
    EXPECT_FALSE(s.StartsWith("xabc", "abc"));
    EXPECT_TRUE(s.EndsWith("abcbc", "bc"));
    EXPECT_FALSE(s.EndsWith("bca", "bc"));
    // Text longer than the width is cut, and the two calls keep different ends: PadLeft the first
    // eight characters, PadRight the last eight.
    EXPECT_EQ(s.PadLeft("123456789", 8, '0'), "12345678");
    EXPECT_EQ(s.PadRight("123456789", 8, '0'), "23456789");
    EXPECT_EQ(s.PadLeft("123", 8, '0'), "00000123");
    EXPECT_EQ(s.PadRight("123", 8, '0'), "12300000");
    // Only ASCII letters change case, so bytes of multibyte text pass through untouched.
    EXPECT_EQ(s.UpperCase("ab\xE4z"), "AB\xE4Z");
    EXPECT_EQ(s.LowerCase("AB\xC4Z"), "ab\xC4z");
    struct Mail {
        const char* text;
        bool valid;
    };
    for (Mail m : {Mail{"a@b.com", true}, Mail{"a@b.cn", false}, Mail{"@b.com", false}, Mail{"a@.com", false},
                   Mail{"abc.com", false}})
        EXPECT_EQ(s.IsEmailText(m.text), m.valid) << m.text;
    // An array rather than a pointer to a literal, since TrimBuffer changes the text in place.
    char buffer[] = " \t text \t ";
    s.TrimBuffer(buffer);
    EXPECT_STREQ(buffer, "text");
}

TEST(Base64Test, EncodesAndDecodes) {
    struct Case {
        std::string bytes;
        const char* text;
        size_t decodedLength;
    };
    // One, two and three bytes give the three possible shapes of a last group: two fill
    // characters, one and none.
    const Case cases[] = {{"M", "TQ==", 1}, {"Ma", "TWE=", 2}, {"Man", "TWFu", 3}, {"", "", 0}};
    CBase64 codec;
    for (const Case& c : cases) {
        std::string out;
        codec.Encode(c.bytes, out, false);
        EXPECT_EQ(out, c.text);
        EXPECT_EQ(codec.DecodedLength(c.text), c.decodedLength);
        std::string back;
        codec.Decode(c.text, back);
        EXPECT_EQ(back, c.bytes);
    }
    EXPECT_EQ(codec.DecodedLength("TWFuM"), 0u);
    std::string zeros;
    // Spaces are outside the alphabet and count as 0, so one group of four gives three zero bytes.
    // The expected string is built with a length because a literal would end at its first zero.
    codec.Decode("    ", zeros);
    EXPECT_EQ(zeros, std::string(3, '\0'));
    std::string partial;
    codec.Decode("TWFuTQ", partial);  // a short last group is dropped
    EXPECT_EQ(partial, "Man");
    std::string out;
    // The answer is the loop index after steps of 3, so 4 bytes give 6, not the 8 characters
    // written.
    EXPECT_EQ(CBase64::EncodeBytesStatic("abcd", 4, out, false), 6u);
}

TEST(Base64Test, WrapsAtSeventySixCharacters) {
    CBase64 codec;
    std::string out;
    // 57 bytes make 19 groups or 76 characters, exactly one line. A line feed is written only when
    // another group follows, so there is none yet.
    codec.Encode(std::string(57, 'x'), out, true);
    EXPECT_EQ(out.size(), 76u);
    EXPECT_EQ(out.find('\n'), std::string::npos);
    // 114 bytes make 152 characters in two lines, and the one line feed between them brings the
    // size to 153.
    codec.Encode(std::string(114, 'x'), out, true);
    ASSERT_EQ(out.size(), 153u);
    EXPECT_EQ(out[76], '\n');
    EXPECT_NE(out.back(), '\n');
    std::string back;
    codec.Decode(out, back);
    EXPECT_EQ(back, std::string(114, 'x'));
    CStringUtility s;
    EXPECT_EQ(s.Base64DecodeText(s.Base64EncodeText("中文")), "中文");
}

TEST(MD5Test, EntryPointsAgreeWithTheLibrary) {
    EXPECT_EQ(CMD5().ToString(), "d41d8cd98f00b204e9800998ecf8427e");
    std::string long_text(1000, 'q');
    EXPECT_EQ(CMD5(long_text).ToString(), MD5LowerHex(long_text));
    EXPECT_EQ(CMD5("abc", 3).ToString(), "900150983cd24fb0d6963f7d28e17f72");
    CMD5 parts;
    // MD5 works in blocks of 64 bytes. A cut at 77 leaves 13 bytes pending, which the second call
    // has to continue correctly.
    parts.UpdateText(long_text.substr(0, 77));
    parts.UpdateText(long_text.substr(77));
    EXPECT_EQ(parts.ToString(), MD5LowerHex(long_text));
}

}  // namespace
