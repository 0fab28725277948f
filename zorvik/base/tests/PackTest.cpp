/*
 * Pins down the line layout of the text a pack produces and how a pack reads such text back. Most
 * tests fill one pack, turn it into text and load that into a second, so writing and reading are
 * checked against each other; others load handwritten text to cover peers that write it
 * differently. Rows are numbered from 1 and names from 0, and asking for something that is not
 * there gives empty text instead of an error. The last test uses packs repeatedly and compares
 * them with new ones, since a pack keeps state between uses.
 */
#include "zorvik/base/Pack.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "zorvik/base/ErrorCodes.h"

using Zorvik::CPack;

namespace {

// Ends each name and value a pack writes. It is kept apart from the literals because a hex escape
// takes in all hex digits that follow: "\x01BranchID" would begin with \x01B.
const std::string Sep(1, '\x01');

std::string TextOf(CPack& pack) {
    std::string text;
    pack.GetText(text);
    return text;
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    // from is the start of the current line and moves past each CR LF, so after the last one it
    // must equal the size: "a\r\nb\r\n" gives two lines and from = 6. Anything left over is an
    // unfinished line and fails the check below.
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", from)) {
        lines.push_back(text.substr(from, at - from));
        from = at + 2;
    }
    EXPECT_EQ(from, text.size()) << "text must end with CR LF";
    return lines;
}

const char* const Declaration = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";

}  // namespace

TEST(PackTest, NewPackIsTheNineLineTemplate) {
    CPack pack;
    std::string text = TextOf(pack);
    // The nine lines hold 161 characters, and nine CR LF add 18.
    EXPECT_EQ(text.size(), 179u);
    std::vector<std::string> expected = {Declaration,
                                         "<Frame>",
                                         "  <FunNo></FunNo>",
                                         "  <ErrNo>-1</ErrNo>",
                                         "  <ErrMsg></ErrMsg>",
                                         "  <Fields></Fields>",
                                         "    <RecordSets>",
                                         "    </RecordSets>",
                                         "</Frame>"};
    EXPECT_EQ(LinesOf(text), expected);
    EXPECT_EQ(pack.GetRecordCount(), 0);
    // A pack nobody has given a result to reads as "-1", not as empty.
    EXPECT_EQ(pack.GetErrNo(), "-1");
}

TEST(PackTest, BranchRetrieveRequestIsByteExactAndLoadsBack) {
    CPack pack;
    pack.Reset();
    pack.SetFunNo("TBranch.Retrieve");
    pack.AddFieldValue("BranchID", 1, "-1");
    std::string text = TextOf(pack);
    std::string expected = std::string(Declaration) + "\r\n" + "<Frame>\r\n" + "  <FunNo>TBranch.Retrieve</FunNo>\r\n" +
                           "  <ErrNo>-1</ErrNo>\r\n" + "  <ErrMsg></ErrMsg>\r\n" + "  <Fields>BranchID" + Sep +
                           "</Fields>\r\n" + "    <RecordSets>\r\n" + "    <RecordSet>-1" + Sep + "</RecordSet>\r\n" +
                           "    </RecordSets>\r\n" + "</Frame>\r\n";
    EXPECT_EQ(text, expected);
    // The template's 179 bytes, plus 16 for the function name, 9 for the field name with its
    // separator and 32 for the record line.
    EXPECT_EQ(text.size(), 236u);

    CPack read;
    EXPECT_TRUE(read.LoadFromText(text));
    EXPECT_EQ(read.GetFunNo(), "TBranch.Retrieve");
    EXPECT_EQ(read.GetErrNo(), "-1");
    EXPECT_EQ(read.GetRecordCount(), 1);
    EXPECT_EQ(read.GetFieldValue("BranchID", 1), "-1");
    // A row past the last one and a name in the wrong case both give empty text, so a caller
    // cannot tell them from an empty value.
    EXPECT_EQ(read.GetFieldValue("BranchID", 2), "");
    EXPECT_EQ(read.GetFieldValue("branchid", 1), "");
}

TEST(PackTest, TwoRowAnswerReadsBackByRowAndName) {
    CPack pack;
    const char* rows[2][2] = {{"{A}", "总部"}, {"{B}", "分部"}};
    for (int row = 1; row <= 2; ++row) {
        // Row 1 also defines the names; row 2 uses them again without adding them a second time,
        // as the Fields line below shows.
        pack.AddFieldValue("BranchID", row, rows[row - 1][0]);
        pack.AddFieldValue("BranchName", row, rows[row - 1][1]);
    }
    pack.SetErrNo("1");
    pack.SetErrMsg("OK");
    std::vector<std::string> lines = LinesOf(TextOf(pack));
    // Each record adds one line to the template's nine. Row n stands at index 6 + n, right after
    // the opening RecordSets tag at index 6.
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[5], "  <Fields>BranchID" + Sep + "BranchName" + Sep + "</Fields>");
    EXPECT_EQ(lines[7], "    <RecordSet>{A}" + Sep + "总部" + Sep + "</RecordSet>");
    EXPECT_EQ(lines[8], "    <RecordSet>{B}" + Sep + "分部" + Sep + "</RecordSet>");
    EXPECT_EQ(lines[9], "    </RecordSets>");
    EXPECT_EQ(lines[10], "</Frame>");
    EXPECT_EQ(pack.GetRecordCount(), 2);

    CPack read;
    ASSERT_TRUE(read.LoadFromText(TextOf(pack)));
    EXPECT_EQ(read.GetErrNo(), "1");
    EXPECT_EQ(read.GetRecordCount(), 2);
    // Alternate rows so the one-record cache is refilled each time.
    EXPECT_EQ(read.GetFieldValue("BranchName", 2), "分部");
    EXPECT_EQ(read.GetFieldValue("BranchID", 1), "{A}");
    EXPECT_EQ(read.GetFieldValue("BranchName", 1), "总部");
    EXPECT_EQ(read.GetFieldValue("BranchID", 2), "{B}");
    EXPECT_EQ(read.GetFieldName(1), "BranchName");
    // Index 2 is just past the two names and -1 is before them; both are answered with empty text.
    EXPECT_EQ(read.GetFieldName(2), "");
    EXPECT_EQ(read.GetFieldName(-1), "");
}

// A pack reused for a second body must answer from that body only.
TEST(Pack, LoadingAnotherTextForgetsTheCachedRecord) {
    CPack first;
    first.AddFieldValue("Code", 1, "admin");
    first.EndRecord();
    CPack second;
    second.AddFieldValue("Name", 1, "x");
    second.EndRecord();
    CPack read;
    ASSERT_TRUE(read.LoadFromText(TextOf(first)));
    EXPECT_EQ(read.GetFieldValue("Code", 1), "admin");
    ASSERT_TRUE(read.LoadFromText(TextOf(second)));
    // Both texts are asked for row 1, so a cache that remembered only the row number would still
    // answer "admin" here.
    EXPECT_EQ(read.GetFieldValue("Code", 1), "");
    EXPECT_EQ(read.GetFieldValue("Name", 1), "x");
}

// Line breaks or the separator inside a value would shift every later value
// onto the wrong name; each is written as one blank.
TEST(PackTest, LineBreaksAndSeparatorInValueBecomeOneBlank) {
    // CR LF counts as one break and gives one blank, so two pairs give two. In "\n\r" the order is
    // reversed, so it is no pair and each character becomes a blank of its own.
    struct Case {
        std::string value;
        std::string stored;
    } cases[] = {
        {"a\r\nb", "a b"},
        {"a\rb", "a b"},
        {"a\nb", "a b"},
        {"a\x01"
         "b",
         "a b"},
        {"a\r\n\r\nb", "a  b"},
        {"\n\r", "  "},
    };
    for (const Case& c : cases) {
        CPack pack;
        pack.AddFieldValue("First", 1, c.value);
        // The value after the cleaned one shows a shift: had the separator stayed in "a\x01b",
        // Second would read "b".
        pack.AddFieldValue("Second", 1, "after");
        std::vector<std::string> lines = LinesOf(TextOf(pack));
        ASSERT_EQ(lines.size(), 10u);
        EXPECT_EQ(lines[7], "    <RecordSet>" + c.stored + Sep + "after" + Sep + "</RecordSet>");
        CPack read;
        ASSERT_TRUE(read.LoadFromText(TextOf(pack)));
        EXPECT_EQ(read.GetFieldValue("First", 1), c.stored);
        EXPECT_EQ(read.GetFieldValue("Second", 1), "after");
    }
}

TEST(PackTest, LineBreakInHeaderTextKeepsTheLayout) {
    CPack pack;
    // Written as it is, the break would add a line to the header and push Fields from the sixth
    // line to the seventh.
    pack.SetErrMsg("disk\r\nfull");
    pack.AddFieldValue("A", 1, "x");
    CPack read;
    ASSERT_TRUE(read.LoadFromText(TextOf(pack)));
    EXPECT_EQ(read.GetErrMsg(), "disk full");
    EXPECT_EQ(read.GetFieldValue("A", 1), "x");
}

TEST(PackTest, EmptyLastValueReadsAsEmpty) {
    CPack pack;
    pack.AddFieldValue("A", 1, "x");
    // The record becomes "x", separator, separator: the empty value still has its place and is not
    // left out.
    pack.AddFieldValue("B", 1, "");
    CPack read;
    ASSERT_TRUE(read.LoadFromText(TextOf(pack)));
    EXPECT_EQ(read.GetFieldValue("A", 1), "x");
    EXPECT_EQ(read.GetFieldValue("B", 1), "");
}

TEST(PackTest, ShortRecordAndUnknownNameGiveEmptyText) {
    // Three names, the last without a separator, but only one value in the record. B is a known
    // name without a value and Z is no name at all; both read as empty.
    std::string text = std::string(Declaration) +
                       "\r\n<Frame>\r\n  <FunNo>F</FunNo>\r\n"
                       "  <ErrNo>1</ErrNo>\r\n  <ErrMsg>OK</ErrMsg>\r\n  <Fields>A" +
                       Sep + "B" + Sep + "C</Fields>\r\n    <RecordSets>\r\n    <RecordSet>1" + Sep +
                       "</RecordSet>\r\n    </RecordSets>\r\n</Frame>\r\n";
    CPack read;
    ASSERT_TRUE(read.LoadFromText(text));
    EXPECT_EQ(read.GetFieldCount(), 3);
    EXPECT_EQ(read.GetFieldName(2), "C");
    EXPECT_EQ(read.GetFieldValue("A", 1), "1");
    EXPECT_EQ(read.GetFieldValue("B", 1), "");
    EXPECT_EQ(read.GetFieldValue("Z", 1), "");
    EXPECT_EQ(read.GetFieldValue("", 1), "");
    // Rows start at 1, so 0 and below match nothing. The largest int is tried because adding the
    // header's lines to it would overflow.
    EXPECT_EQ(read.GetFieldValue("A", 0), "");
    EXPECT_EQ(read.GetFieldValue("A", -7), "");
    EXPECT_EQ(read.GetFieldValue("A", 2147483647), "");
}

TEST(PackTest, ParseNeedsSixLinesAndFieldNames) {
    CPack five;
    // Five lines are refused before anything is taken over: the text says ErrNo 1, yet the pack
    // still has the "-1" of a new one.
    EXPECT_FALSE(
        five.LoadFromText(std::string(Declaration) +
                          "\r\n<Frame>\r\n  <FunNo>F</FunNo>\r\n  <ErrNo>1</ErrNo>\r\n  <ErrMsg>m</ErrMsg>\r\n"));
    EXPECT_EQ(five.GetFunNo(), "");
    EXPECT_EQ(five.GetErrNo(), "-1");

    CPack noFields;
    // This also returns false, but only for the lack of names; the header has been read and stays
    // available. A false result therefore does not mean that the pack is unchanged.
    EXPECT_FALSE(noFields.LoadFromText(std::string(Declaration) +
                                       "\r\n<Frame>\r\n  <FunNo>TUser.Login</FunNo>\r\n  <ErrNo>1</ErrNo>\r\n"
                                       "  <ErrMsg>m</ErrMsg>\r\n  <Fields></Fields>\r\n    <RecordSets>\r\n"
                                       "    </RecordSets>\r\n</Frame>\r\n"));
    EXPECT_EQ(noFields.GetFunNo(), "TUser.Login");
    EXPECT_EQ(noFields.GetErrNo(), "1");
    EXPECT_EQ(noFields.GetErrMsg(), "m");

    CPack notABody;
    EXPECT_FALSE(notABody.LoadFromText("hello"));
    EXPECT_EQ(notABody.GetFunNo(), "");
    EXPECT_EQ(notABody.GetRecordCount(), 0);
}

TEST(PackTest, ReadsBodiesWithoutFinalSeparatorOrWithTwoBlankIndent) {
    // The client writes the RecordSets tags with two blanks; a peer may leave
    // out the final separator.
    std::string text = std::string(Declaration) +
                       "\r\n<Frame>\r\n  <FunNo>F</FunNo>\r\n"
                       "  <ErrNo>1</ErrNo>\r\n  <ErrMsg></ErrMsg>\r\n  <Fields>A" +
                       Sep +
                       "B</Fields>\r\n"
                       "  <RecordSets>\r\n    <RecordSet>x" +
                       Sep + "y</RecordSet>\r\n  </RecordSets>\r\n</Frame>\r\n";
    CPack read;
    ASSERT_TRUE(read.LoadFromText(text));
    // Without a final separator the last piece runs up to the closing tag, for names as well as
    // for values.
    EXPECT_EQ(read.GetFieldValue("A", 1), "x");
    EXPECT_EQ(read.GetFieldValue("B", 1), "y");
}

TEST(PackTest, SecondRowWithoutFirstDefinesNoName) {
    CPack pack;
    // Names are taken from row 1 only, so this value is stored without one. Nothing is filled in
    // for the missing row: the text grows by one line, and row 2 stands at index 6 + 2 = 8.
    pack.AddFieldValue("X", 2, "v");
    std::vector<std::string> lines = LinesOf(TextOf(pack));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[5], "  <Fields></Fields>");
    EXPECT_EQ(lines[8], "    <RecordSet>v" + Sep + "</RecordSet>");
    EXPECT_EQ(pack.GetFieldName(0), "");
}

TEST(PackTest, RowsOutsideTheBodyNeverCorruptTheHeader) {
    CPack pack;
    pack.SetFunNo("F");
    // By the rule of index 6 + row, row 0 would hit the opening RecordSets tag and row -3 the
    // ErrNo line, so both are dropped. Row 50 lies past the end and is put last, at index 9 of ten
    // lines.
    pack.AddFieldValue("A", 0, "zero");
    pack.AddFieldValue("A", -3, "negative");
    pack.AddFieldValue("A", 50, "far");
    std::vector<std::string> lines = LinesOf(TextOf(pack));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[2], "  <FunNo>F</FunNo>");
    EXPECT_EQ(lines[9], "    <RecordSet>far" + Sep + "</RecordSet>");
}

TEST(PackTest, IntegerValuesAndSetters) {
    CPack pack;
    // Written as a subtraction because 2147483648 does not fit an int, and the minus would be
    // applied only afterwards.
    pack.AddFieldValueInt("N", 1, -2147483647 - 1);
    pack.SetFunNo("TUser.Login");
    pack.SetErrNo(Zorvik::ErrParameterCount.Code);
    pack.SetErrMsg(Zorvik::ErrParameterCount.Message);
    CPack read;
    ASSERT_TRUE(read.LoadFromText(TextOf(pack)));
    EXPECT_EQ(read.GetFieldValue("N", 1), "-2147483648");
    EXPECT_EQ(read.GetErrNo(), "23");
    EXPECT_EQ(read.GetErrMsg(), "参数个数错误!");
    EXPECT_EQ(read.GetFunNo(), "TUser.Login");
}

TEST(PackTest, ResetForgetsEverything) {
    CPack pack;
    pack.SetFunNo("F");
    pack.AddFieldValue("A", 1, "x");
    pack.Reset();
    // The same size as a new pack's text, so no record line and no header value is left.
    EXPECT_EQ(TextOf(pack).size(), 179u);
    EXPECT_EQ(pack.GetFunNo(), "");
    EXPECT_EQ(pack.GetFieldCount(), 0);
}

TEST(PackTest, TagValueTakesFirstOpeningAndLastClosing) {
    // The value runs from behind the first opening tag at index 3 to the last closing tag at index
    // 9, so an inner closing tag belongs to it.
    EXPECT_EQ(Zorvik::GetTagValue("A", "<A>x</A>y</A>"), "x</A>y");
    // The closing tag stands before the opening one; the result is empty, not a negative length.
    EXPECT_EQ(Zorvik::GetTagValue("A", "</A><A>"), "");
    EXPECT_EQ(Zorvik::GetTagValue("A", "<a>x</a>"), "");
    // An empty name gives nothing, although both tags could be found in the text.
    EXPECT_EQ(Zorvik::GetTagValue("", "<>x</>"), "");
}

// A pack used again writes into the lines it already has. Whatever it held
// before, Reset or LoadFromText must leave it exactly as a new pack doing
// the same would be: no line, name, value or header text left over.
TEST(PackTest, ReusedPackEndsAsANewPackWould) {
    // Five records with long names, more and longer lines than the other uses have, so leftovers
    // would show in whatever follows. Declared before uses because one of them refers to it.
    const std::string big = [] {
        CPack pack;
        pack.SetFunNo("TRemoteChannel.Retrieve");
        for (int row = 1; row <= 5; ++row) {
            pack.AddFieldValue("ChannelID", row, "{" + std::to_string(row) + "}");
            pack.AddFieldValue("ChannelName", row, "通道 " + std::to_string(row) + std::string(40, 'x'));
        }
        return TextOf(pack);
    }();
    struct Named {
        const char* name;
        // Does something to the pack it is given, whether new or used before, and must not depend
        // on what it held.
        std::function<void(CPack&)> use;
    } uses[] = {
        {"nothing", [](CPack&) {}},
        {"answer of two records",
         [](CPack& p) {
             p.AddFieldValue("BranchID", 1, "{A}");
             p.AddFieldValue("BranchName", 1, "总部");
             p.AddFieldValue("BranchID", 2, "{B}");
             p.AddFieldValue("BranchName", 2, "分部");
             p.SetErrNo("1");
             p.SetErrMsg("OK");
         }},
        {"record 2 only", [](CPack& p) { p.AddFieldValue("X", 2, "v"); }},
        {"loaded request",
         [](CPack& p) {
             CPack request;
             request.SetFunNo("TBranch.Retrieve");
             request.AddFieldValue("BranchID", 1, "-1");
             p.LoadFromText(TextOf(request));
         }},
        {"loaded big answer", [&big](CPack& p) { p.LoadFromText(big); }},
        {"loaded two lines", [](CPack& p) { p.LoadFromText("not\r\na body\r\n"); }},
        {"name set from itself",
         [](CPack& p) {
             p.SetFunNo("TUser.Login\r\nx");
             // Hands the pack its own header text, so the setter must also work if that text lives
             // in the line it is about to rewrite.
             p.SetFunNo(p.GetFunNo());
             p.SetErrMsg(p.GetErrMsg());
         }},
    };
    // Tries every ordered pair, each use also after itself. With "nothing" as the second use,
    // Reset alone is compared with a new pack.
    for (const Named& before : uses) {
        for (const Named& after : uses) {
            CPack fresh;
            after.use(fresh);
            CPack reused;
            before.use(reused);
            // Only the reused pack is reset; the fresh one is not, so the comparison also requires
            // that Reset equals making a new pack.
            reused.Reset();
            after.use(reused);
            const std::string context = std::string(before.name) + " then " + after.name;
            EXPECT_EQ(TextOf(reused), TextOf(fresh)) << context;
            EXPECT_EQ(reused.GetFunNo(), fresh.GetFunNo()) << context;
            EXPECT_EQ(reused.GetErrNo(), fresh.GetErrNo()) << context;
            EXPECT_EQ(reused.GetErrMsg(), fresh.GetErrMsg()) << context;
            EXPECT_EQ(reused.GetRecordCount(), fresh.GetRecordCount()) << context;
            EXPECT_EQ(reused.GetFieldCount(), fresh.GetFieldCount()) << context;
            // Asks for names the second use may never have set. ChannelName and row 5 occur only
            // in the big answer, so a value kept from it would be found here even if the text is
            // right.
            for (const char* name : {"BranchID", "BranchName", "ChannelName", "X"})
                for (int row : {1, 2, 5})
                    EXPECT_EQ(reused.GetFieldValue(name, row), fresh.GetFieldValue(name, row))
                        << context << " " << name << " " << row;
        }
    }
}
