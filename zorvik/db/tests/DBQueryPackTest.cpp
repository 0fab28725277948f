// Query results copied into a message body.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "zorvik/db/DBLinkerPool.h"
#include "zorvik/base/Pack.h"
#include "testsupport/TempFolder.h"

using namespace Zorvik;

namespace {

// Only text that ends in CR LF counts as a line: what follows the last break is left out, so
// "a\r\nb" gives just "a".
std::vector<std::string> Lines(CPack& pack) {
    std::string text;
    pack.GetText(text);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

class DBQueryPackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty file is a valid SQLite database without tables, so each test starts from a
        // blank one.
        std::ofstream(dir_ + "/q.db").close();
        pool_.SetKind(CDBLinker::KindSqlite);
        pool_.SetDataSource(dir_ + "/q.db");
        ASSERT_TRUE(pool_.CreateLinkers());
        ASSERT_TRUE(pool_.ConnectAll());
        ASSERT_TRUE(
            pool_.Execute("CREATE TABLE Branch (BranchID TEXT COLLATE NOCASE, "
                          "BranchName TEXT COLLATE NOCASE, ParentID TEXT COLLATE NOCASE)",
                          {}));
    }
    void TearDown() override { pool_.Clear(); }
    Marlune::Test::TempFolder folder_{"marlune-dbpack"};
    // Built from folder_, so it must stay declared after it. Members are destroyed in reverse
    // order, which removes the pool before the folder that holds its file.
    std::string dir_ = folder_.Path();
    CDBLinkerPool pool_;
};

TEST_F(DBQueryPackTest, TwoRowsGiveTwoRecordsUnderTheColumnNames) {
    ASSERT_TRUE(pool_.Execute("INSERT INTO Branch VALUES ('{A}', '分支根节点', '-1')", {}));
    ASSERT_TRUE(pool_.Execute("INSERT INTO Branch VALUES ('{B}', NULL, '{A}')", {}));
    CPack pack;
    ASSERT_TRUE(pool_.Query("SELECT BranchID, BranchName FROM Branch ORDER BY BranchID", {}, pack));
    std::vector<std::string> lines = Lines(pack);
    // Five lines come before the field names; then follow the names, the opening tag, two records,
    // the closing tag and the frame end: 5 + 1 + 1 + 2 + 1 + 1 = 11.
    ASSERT_EQ(lines.size(), 11u);
    // The literal is split after \x01 because a hex escape takes every hex digit that follows:
    // joined up, the B of BranchName would make it \x1B.
    EXPECT_EQ(lines[5],
              "  <Fields>BranchID\x01"
              "BranchName\x01</Fields>");
    EXPECT_EQ(lines[6], "    <RecordSets>");
    EXPECT_EQ(lines[7], "    <RecordSet>{A}\x01分支根节点\x01</RecordSet>");
    // The NULL name leaves nothing between its two separators, yet keeps its place in the record.
    EXPECT_EQ(lines[8], "    <RecordSet>{B}\x01\x01</RecordSet>");
    EXPECT_EQ(lines[9], "    </RecordSets>");
    EXPECT_EQ(lines[10], "</Frame>");
    EXPECT_EQ(pack.GetRecordCount(), 2);
    // Record numbers start at 1 here, not at 0.
    EXPECT_EQ(pack.GetFieldValue("BranchName", 1), "分支根节点");
    EXPECT_EQ(pack.GetFieldValue("BranchName", 2), "");
}

TEST_F(DBQueryPackTest, NoRowsGiveAnEmptyBodyWithoutFieldNames) {
    CPack pack;
    pack.SetFunNo("TBranch.Retrieve");
    // A value from before the query, which must not survive as a record of the empty result.
    pack.AddFieldValue("Old", 1, "x");
    ASSERT_TRUE(pool_.Query("SELECT * FROM Branch WHERE BranchID = ?", {"none"}, pack));
    std::vector<std::string> lines = Lines(pack);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[5], "  <Fields></Fields>");
    EXPECT_EQ(pack.GetRecordCount(), 0);
}

TEST_F(DBQueryPackTest, FailuresLeaveTheAnswerToTheCaller) {
    CPack pack;
    EXPECT_FALSE(pool_.Query("SELECT * FROM Missing", {}, pack));
    EXPECT_EQ(pack.GetRecordCount(), 0);

    // No free linker: the pack is not touched.
    pool_.SetWaitLimit(std::chrono::milliseconds(0));
    // The vector keeps the leases out while the query below runs, and gives them back at the end
    // of the test body, before TearDown clears the pool.
    std::vector<CDBLease> held;
    for (int i = 0; i < 9; ++i) held.push_back(pool_.Lease());
    pack.SetFunNo("TBranch.Retrieve");
    EXPECT_FALSE(pool_.Query("SELECT * FROM Branch", {}, pack));
    EXPECT_EQ(pack.GetFunNo(), "TBranch.Retrieve");
}

}  // namespace
