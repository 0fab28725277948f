/*
 * Checks that MaskSecretFields turns the values of password columns into six asterisks and leaves
 * the rest of a message body byte for byte as it was.
 */
#include "zorvik/base/SecretMask.h"

#include <gtest/gtest.h>

namespace {

TEST(SecretMask, HidesPasswordValuesOnly) {
    // Values belong to the Fields entry at the same position: Pwd is second and UserPwd fourth, so
    // "ABCDEF0123" and "secret" must go. The literals break after some \x01 escapes because a
    // following hex digit would be read as part of the escape.
    std::string body =
        "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Frame>\r\n<FunNo>TUser.Login</FunNo>\r\n"
        "<ErrNo>-1</ErrNo>\r\n<ErrMsg></ErrMsg>\r\n<Fields>Code\x01Pwd\x01IP\x01UserPwd\x01</Fields>\r\n"
        "<RecordSets>\r\n<RecordSet>admin\x01"
        "ABCDEF0123\x01"
        "10.0.0.1\x01secret\x01</RecordSet>\r\n"
        "<RecordSet>bob\x01\x01"
        "10.0.0.2\x01x\x01</RecordSet>\r\n</RecordSets>\r\n</Frame>\r\n";
    std::string masked = Zorvik::MaskSecretFields(body);
    EXPECT_EQ(masked.find("ABCDEF0123"), std::string::npos);
    EXPECT_EQ(masked.find("secret"), std::string::npos);
    EXPECT_NE(masked.find("<RecordSet>admin\x01******\x01"
                          "10.0.0.1\x01******\x01</RecordSet>\r\n"),
              std::string::npos);
    // An empty password stays empty, while the single "x" becomes six asterisks, so the mask does
    // not show the length.
    EXPECT_NE(masked.find("<RecordSet>bob\x01\x01"
                          "10.0.0.2\x01******\x01</RecordSet>\r\n"),
              std::string::npos);

    std::string plain =
        "<Fields>Code\x01UCode\x01</Fields>\r\n<RecordSet>a\x01"
        "b\x01</RecordSet>\r\n";
    EXPECT_EQ(Zorvik::MaskSecretFields(plain), plain);
    EXPECT_EQ(Zorvik::MaskSecretFields("not a body"), "not a body");
}

}  // namespace
