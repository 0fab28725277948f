// The client's message body.

#include "client/lib/ZorvikPack.h"

#include <gtest/gtest.h>

using namespace Client::Lib;

namespace {
// Ends each name and each value, the last one included, so a list of two names holds two
// separators.
const std::string kSep = "\x01";
}

TEST(TZorvikPack, NewPackIsTheNineLineTemplate) {
    TZorvikPack pack;
    // ErrNo starts at -1, so a pack that has not been given an answer code differs from one that
    // carries 0.
    EXPECT_EQ(pack.GetText(),
              "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Frame>\r\n  <FunNo></FunNo>\r\n"
              "  <ErrNo>-1</ErrNo>\r\n  <ErrMsg></ErrMsg>\r\n  <Fields></Fields>\r\n"
              "  <RecordSets>\r\n  </RecordSets>\r\n</Frame>\r\n");
    EXPECT_EQ(pack.RecordCount(), 0);
    EXPECT_EQ(pack.ErrNo(), -1);
}

TEST(TZorvikPack, RecordsAreBuiltInFieldOrder) {
    TZorvikPack pack;
    pack.SetFunNo("TUser.Add");
    pack.SetFieldValue(1, "Code", "admin");
    pack.SetFieldValue(1, "Name", "管理员");
    pack.SetFieldValue(2, "Code", "op");
    pack.SetFieldValue(2, "Name", "值班员");
    const auto& lines = pack.GetLines();
    // The nine template lines plus one line for each of the two records. Record n stands at index
    // 6 + n, which puts record 1 at 7 and record 2 at 8.
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[2], "  <FunNo>TUser.Add</FunNo>");
    EXPECT_EQ(lines[5], "  <Fields>Code" + kSep + "Name" + kSep + "</Fields>");
    EXPECT_EQ(lines[7], "    <RecordSet>admin" + kSep + "管理员" + kSep + "</RecordSet>");
    EXPECT_EQ(lines[8], "    <RecordSet>op" + kSep + "值班员" + kSep + "</RecordSet>");
    EXPECT_EQ(lines[9], "  </RecordSets>");
    EXPECT_EQ(pack.RecordCount(), 2);
}

// No write follows the one to record 2, so its value has to reach the lines without another field
// or record change to push it there.
TEST(TZorvikPack, SingleFieldRecordAfterASwitchIsPosted) {
    TZorvikPack pack;
    pack.SetFieldValue(1, "ID", "a");
    pack.SetFieldValue(2, "ID", "b");
    EXPECT_EQ(pack.GetLines()[8], "    <RecordSet>b" + kSep + "</RecordSet>");
}

TEST(TZorvikPack, LineBreaksAndSeparatorsInAValueBecomeBlanks) {
    TZorvikPack pack;
    pack.SetFieldValue(1, "Memo", "a\r\nb");
    // A CR LF pair gives one blank, while a lone LF, a lone CR and a separator give one each. Left
    // in place, a break would split the record's line and a separator would move the rest of the
    // value into the next field.
    pack.SetFieldValue(1, "Other", "c\nd\re" + kSep + "f");
    EXPECT_EQ(pack.GetLines()[7], "    <RecordSet>a b" + kSep + "c d e f" + kSep + "</RecordSet>");

    TZorvikPack back;
    back.LoadFromText(pack.GetText());
    EXPECT_EQ(back.FieldByName(1, "Memo").AsString(), "a b");
    EXPECT_EQ(back.FieldByName(1, "Other").AsString(), "c d e f");
}

TEST(TZorvikPack, ReadsAnAnswerOfTheService) {
    // The service's form: four blanks, CR LF line ends, no final separator on one line.
    std::string text =
        "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Frame>\r\n"
        "  <FunNo>TRemoteHost.Retrieve</FunNo>\r\n  <errno>001002</ERRNO>\r\n"
        "  <ErrMsg>参数错误!</ErrMsg>\r\n  <Fields>RemoteHostID" +
        kSep + "Name" + kSep + "</Fields>\r\n    <RecordSets>\r\n    <RecordSet>{A}" + kSep + "门口" + kSep +
        "</RecordSet>\r\n    <RecordSet>{B}" + kSep +
        "</RecordSet>\r\n"
        "    </RecordSets>\r\n</Frame>\r\n";
    // The tags of the ErrNo line differ in case from each other and from the template, and the
    // indents vary, so reading must depend on neither.
    TZorvikPack pack;
    ASSERT_TRUE(pack.LoadFromText(text));
    EXPECT_EQ(pack.FunNo(), "TRemoteHost.Retrieve");
    // Leading zeros do not make the number octal: 001002 is 1002, where an octal reading would
    // give 514.
    EXPECT_EQ(pack.ErrNo(), 1002);
    EXPECT_EQ(pack.ErrMsg(), "参数错误!");
    EXPECT_EQ(pack.RecordCount(), 2);
    // Field names match without regard to case.
    EXPECT_EQ(pack.FieldByName(1, "remotehostid").AsString(), "{A}");
    EXPECT_EQ(pack.FieldByName(1, "Name").AsString(), "门口");
    EXPECT_EQ(pack.FieldByName(2, "RemoteHostID").AsString(), "{B}");
    EXPECT_EQ(pack.FieldByName(2, "Name").AsString(), "");  // fewer values than names
    EXPECT_EQ(pack.FieldByName(3, "Name").AsString(), "");  // after the last record
    // A record number past the end or an unknown name yields an empty field, so callers can read
    // without checking first.
    EXPECT_EQ(pack.FieldByName(9, "RemoteHostID").AsString(), "");
    EXPECT_EQ(pack.FieldByName(1, "Missing").AsString(), "");
}

TEST(TZorvikPack, SplitsAtAnyLineEndAndStopsAtNul) {
    // The five lines end in LF, CR, CR LF, LF and NUL. The NUL is added as a string of length one
    // because a literal would be cut at it when converted.
    std::string text = std::string("<?xml?>\n<Frame>\r  <FunNo>TA.B</FunNo>\r\n  <ErrNo>1</ErrNo>\n") +
                       "  <ErrMsg>OK</ErrMsg>" + std::string(1, '\0') + "\n  <Fields>X" + kSep + "</Fields>\n";
    TZorvikPack pack;
    ASSERT_TRUE(pack.LoadFromText(text));
    EXPECT_EQ(pack.FunNo(), "TA.B");
    EXPECT_EQ(pack.ErrNo(), 1);
    EXPECT_EQ(pack.ErrMsg(), "OK");
    // The Fields line stands after the NUL, so no names are read from it.
    EXPECT_TRUE(pack.FieldDefs().empty());
}

TEST(TZorvikPack, ErrNoThatIsNoNumberIsZero) {
    struct {
        const char* errNo;
        // The last case is larger than a 32-bit int can hold (2147483647) and gives 0, not a
        // clamped or wrapped number.
        int expected;
    } cases[] = {{"abc", 0}, {"-1", -1}, {"1", 1}, {"", 0}, {"99999999999", 0}};
    for (const auto& c : cases) {
        TZorvikPack pack;
        pack.LoadFromText(std::string("h\r\n<Frame>\r\n  <FunNo></FunNo>\r\n  <ErrNo>") + c.errNo +
                          "</ErrNo>\r\n  <ErrMsg></ErrMsg>\r\n");
        EXPECT_EQ(pack.ErrNo(), c.expected) << c.errNo;
    }
}

TEST(TZorvikPack, TagValueStopsAtTheFirstClosingTag) {
    // The search ignores case and ends at the first closing tag, so the second one and the y
    // before it play no part. A closing tag ahead of the opening one, or none at all, gives an
    // empty value.
    EXPECT_EQ(TZorvikPack::TagValue("<A>x</A>y</A>", "a"), "x");
    EXPECT_EQ(TZorvikPack::TagValue("</A>x<A>", "A"), "");
    EXPECT_EQ(TZorvikPack::TagValue("<A>x", "A"), "");
}

TEST(TZorvikPack, FieldByNameReturnsTheSameObject) {
    TZorvikPack pack;
    pack.SetFieldValue(1, "A", "1");
    pack.SetFieldValue(1, "B", "2");
    TZorvikPackField& a = pack.FieldByName(1, "A");
    TZorvikPackField& b = pack.FieldByName(1, "B");
    // Both references point at one object that the latest lookup refills, so a now reads "2"
    // instead of "1". Copy a value out before looking up the next field.
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.AsString(), "2");
    EXPECT_EQ(b.AsInteger(), 2);
}

TEST(TZorvikPack, TypedValues) {
    TZorvikPack pack;
    pack.SetFieldAsInteger(1, "N", -42);
    pack.SetFieldAsBoolean(1, "F", true);
    // The time is built from local days, so the text shows the same wall clock time, 08:05, in
    // whatever zone the test runs.
    pack.SetFieldAsDateTime(
        1, "T",
        std::chrono::local_days{std::chrono::year(2010) / 11 / 10} + std::chrono::hours(8) + std::chrono::minutes(5));
    EXPECT_EQ(pack.FieldByName(1, "N").AsInteger(), -42);
    EXPECT_TRUE(pack.FieldByName(1, "F").AsBoolean());
    EXPECT_EQ(pack.FieldByName(1, "T").AsString(), "2010-11-10 08:05:00");
    // Text that merely begins with digits is not a number: the result is 0, not 2010.
    EXPECT_EQ(pack.FieldByName(1, "T").AsInteger(), 0);
}

TEST(TZorvikPack, RecordWrittenOutOfOrderStaysInsideTheRecords) {
    TZorvikPack pack;
    pack.SetFieldValue(1, "A", "1");
    // Records 2 to 4 are not filled in. Number 5 is appended as the second record, at index 8, and
    // the closing tag moves down to 9.
    pack.SetFieldValue(5, "A", "5");
    const auto& lines = pack.GetLines();
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[8], "    <RecordSet>5" + kSep + "</RecordSet>");
    EXPECT_EQ(lines[9], "  </RecordSets>");
}
