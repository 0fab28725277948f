/*
 * Exercises the creation, default filling, restart and clearing of the service's SQLite database,
 * each test working on the database under the fixture's home. A CInitDatabase works through the
 * shared pool_, and the tests read its results back with SQL over that same pool. The order
 * matters: CreateDatabase makes the file, ConnectAll opens it, and only then can InitDefaultData
 * add rows. Most tests leave the start to StartDatabase, while those about logging and connecting
 * take the steps one by one. InitDefaultData is also run again on changed or cleared data, to show
 * what it adds and what it leaves alone.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "zorvik/db/DBLog.h"
#include "zorvik/base/Log.h"

#include "DbTestHome.h"

using Service::CInitDatabase;

namespace {

// Lower-case hex, as the Pwd column stores it. One test also writes it over a configured password,
// where it serves as a digest that is not the configured one.
const char* const kInitialDigest = "61769cebc5385f51a600d575a62c5c8a";  // MD5 of "809317"

class InitDatabaseTest : public DbTestHome {};

TEST_F(InitDatabaseTest, FreshHomeGetsEveryTableAndColumnPrivately) {
    CInitDatabase init(pool_);
    ASSERT_TRUE(StartDatabase(init));
    EXPECT_EQ(dbPath_, home_ + "/db/tavomarlune.db");

    EXPECT_EQ(DatabaseShape(), SchemaShape());

    // Masking with 0777 drops the file type bits from st_mode, leaving the permissions alone. The
    // files must be 0600, while the folder needs 0700 because its owner cannot enter it without
    // the execute bit.
    struct stat st;
    ASSERT_EQ(stat(dbPath_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A write through the pool ensures that the write-ahead file exists before its mode is read.
    // That file holds row data too, so it has to be as private as the database itself.
    ASSERT_TRUE(pool_.Execute("INSERT INTO Vender (VenderID) VALUES ('v')", {}));
    ASSERT_EQ(stat((dbPath_ + "-wal").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((home_ + "/db").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(One("PRAGMA journal_mode"), "wal");
}

TEST_F(InitDatabaseTest, FreshDatabaseHoldsTheDefaultRows) {
    CInitDatabase init(pool_);
    ASSERT_TRUE(StartDatabase(init));

    EXPECT_EQ(Count("SELECT COUNT(*) FROM Branch"), 1);
    EXPECT_EQ(One("SELECT BranchName FROM Branch WHERE ParentID = '-1'"), "分支根节点");
    EXPECT_EQ(One("SELECT length(BranchID) FROM Branch"), "38");
    EXPECT_EQ(One("SELECT MapID FROM Branch"), "");
    // In SQL a comparison with NULL is never true, so this count proves that MapID holds an empty
    // string and not NULL, which the text returned by One need not tell apart.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Branch WHERE MapID = ''"), 1);

    EXPECT_EQ(Count("SELECT COUNT(*) FROM Employee"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Employee WHERE Code = 'admin' AND EmployeeName = '管理员' "
                    "AND Pwd = ? AND IsAdmin = '1' AND IsLocked = '1' "
                    "AND CompetenceString = '1|1|1|1|1|1|1|1|1|1|1|1'",
                    {kInitialDigest}),
              1);
    // The client sends digests in upper case.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Employee WHERE Code = ? AND Pwd = ?",
                    {"ADMIN", "61769CEBC5385F51A600D575A62C5C8A"}),
              1);

    // Both template tables get the same twelve rows, apart from the name of the whole-day one.
    struct Templates {
        const char* table;
        const char* wholeDay;
    } sets[] = {{"TaskTemplate", "全天录像模板"}, {"AlarmTimeTemplate", "全天预案模板"}};
    for (const Templates& set : sets) {
        std::string table = set.table;
        Zorvik::CDBRows rows;
        // Sorted as text, 10, 11 and 12 would come between 1 and 2. The cast gives numeric order,
        // so row i is the one with TemplateID i + 1.
        ASSERT_TRUE(pool_.Select("SELECT * FROM " + table + " ORDER BY CAST(TemplateID AS INTEGER)", {}, rows));
        ASSERT_EQ(rows.rows.size(), 12u) << table;
        for (size_t i = 0; i < 12; ++i) {
            // Row 0 (ID 1) is the empty template and row 1 (ID 2) the whole-day one. Numbered
            // names start after them: row 2 (ID 3) ends in 1 and row 11 (ID 12) ends in 10.
            std::string expectedName = i == 0 ? "空模板" : i == 1 ? set.wholeDay : "模板" + std::to_string(i - 1);
            EXPECT_EQ(rows.Value(i, "TemplateID"), std::to_string(i + 1));
            EXPECT_EQ(rows.Value(i, "TemplateName"), expectedName);
            EXPECT_EQ(rows.Value(i, "TaskStr1"), i == 1 ? "00002359" : "");
            // Joining the remaining columns lets one comparison show that each of them is empty.
            std::string rest;
            for (const char* c : {"TaskStr2", "TaskStr3", "TaskStr4", "TaskStr5", "TaskStr6", "TaskStr7", "Comment"})
                rest += rows.Value(i, c);
            EXPECT_EQ(rest, "");
        }
    }
    EXPECT_EQ(One("SELECT DatabaseVersion FROM DBVersion"), CInitDatabase::SchemaVersion);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DBVersion"), 1);
}

TEST_F(InitDatabaseTest, SecondStartKeepsExistingRows) {
    {
        CInitDatabase init(pool_);
        ASSERT_TRUE(StartDatabase(init));
    }
    // Kept to show after the restart that the root is still the same row, not a new one put in its
    // place.
    std::string rootId = One("SELECT BranchID FROM Branch");
    ASSERT_TRUE(pool_.Execute("UPDATE Employee SET Pwd = ? WHERE Code = 'admin'", {"changed"}));
    ASSERT_TRUE(pool_.Execute("INSERT INTO Branch (BranchID, BranchName, ParentID) VALUES ('b2', 'x', ?)", {rootId}));
    ASSERT_TRUE(pool_.Execute("UPDATE TaskTemplate SET TemplateName = 'renamed' WHERE TemplateID = '3'", {}));
    // Closing the connections makes the second start open the file again, as a restarted service
    // would, instead of going on with the first start's connections.
    pool_.CloseAll();

    CInitDatabase again(pool_);
    ASSERT_TRUE(StartDatabase(again));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Branch"), 2);
    EXPECT_EQ(One("SELECT BranchID FROM Branch WHERE ParentID = '-1'"), rootId);
    EXPECT_EQ(One("SELECT Pwd FROM Employee WHERE Code = 'admin'"), "changed");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Employee"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TaskTemplate"), 12);
    EXPECT_EQ(One("SELECT TemplateName FROM TaskTemplate WHERE TemplateID = '3'"), "renamed");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AlarmTimeTemplate"), 12);
}

// Defaults are decided table by table. An administrator under another code keeps admin from being
// added, a single remaining template keeps its table from being refilled, and only the emptied
// AlarmTimeTemplate gets its twelve rows back.
TEST_F(InitDatabaseTest, OnlyMissingDefaultsAreAdded) {
    CInitDatabase init(pool_);
    ASSERT_TRUE(StartDatabase(init));
    ASSERT_TRUE(pool_.Execute("DELETE FROM Employee", {}));
    ASSERT_TRUE(pool_.Execute("INSERT INTO Employee (Code, IsAdmin) VALUES ('boss', '1')", {}));
    ASSERT_TRUE(pool_.Execute("DELETE FROM AlarmTimeTemplate", {}));
    ASSERT_TRUE(pool_.Execute("DELETE FROM TaskTemplate WHERE TemplateID <> '1'", {}));

    ASSERT_TRUE(init.InitDefaultData());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Employee"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Employee WHERE Code = 'admin'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TaskTemplate"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AlarmTimeTemplate"), 12);
}

TEST_F(InitDatabaseTest, InitialAdministratorPasswordIsASetting) {
    CInitDatabase init(pool_, "s3cret");
    ASSERT_TRUE(StartDatabase(init));
    EXPECT_EQ(One("SELECT Pwd FROM Employee WHERE Code = 'admin'"),
              "33e1b232a4e6fa0028a6670753749a17");  // MD5 of "s3cret"
    EXPECT_TRUE(init.AdminHasInitialPassword());
    // The check compares the stored digest with the password its own object was built with. After
    // this update the object with the configured password answers false, while one built with the
    // default answers true for the same row.
    ASSERT_TRUE(pool_.Execute("UPDATE Employee SET Pwd = ? WHERE Code = 'admin'", {kInitialDigest}));
    EXPECT_FALSE(init.AdminHasInitialPassword());
    EXPECT_TRUE(CInitDatabase(pool_).AdminHasInitialPassword());
}

// Every line the start of the database writes to the log.
std::string StartLog(CInitDatabase& init, const std::string& folder, bool& started) {
    {
        Zorvik::CLog log(folder);
        Zorvik::SetDBLog(&log);
        started = init.InitDefaultData();
        // The global log pointer must be cleared before the block ends, since log is destroyed
        // there and later database messages would otherwise go through a dangling pointer.
        Zorvik::SetDBLog(nullptr);
    }  // the log writes what is queued as it goes
    std::string text;
    // With no folder there is nothing to read, and the directory iterator below would throw on a
    // missing path, so the result is empty text.
    if (!std::filesystem::exists(folder)) return text;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path());
            std::ostringstream out;
            out << in.rdbuf();
            text += out.str();
        }
    std::filesystem::remove_all(folder);
    return text;
}

TEST_F(InitDatabaseTest, StartWarnsWhileTheAdministratorHasTheInitialPassword) {
    CInitDatabase init(pool_);
    // The start is taken apart here so that InitDefaultData, which gives the warning, runs inside
    // StartLog while the log is attached.
    ASSERT_TRUE(init.CreateDatabase());
    ASSERT_TRUE(pool_.ConnectAll());
    bool started = false;
    std::string text = StartLog(init, home_ + "/log1", started);
    EXPECT_TRUE(started);
    EXPECT_NE(text.find("初始密码"), std::string::npos) << text;
    EXPECT_EQ(text.find("809317"), std::string::npos);  // the password itself is never logged

    ASSERT_TRUE(pool_.Execute("UPDATE Employee SET Pwd = ? WHERE Code = 'admin'", {"changed"}));
    // The same object runs InitDefaultData again over the existing rows. The changed password has
    // to survive that run, and the warning has to be gone.
    text = StartLog(init, home_ + "/log2", started);
    EXPECT_TRUE(started);
    EXPECT_EQ(text.find("初始密码"), std::string::npos) << text;
}

TEST_F(InitDatabaseTest, ClearAllDataKeepsTheRootAndTheUnlistedTables) {
    CInitDatabase init(pool_);
    ASSERT_TRUE(StartDatabase(init));
    // The rows added below cover tables that are cleared and tables that are not. Branch is
    // special: b2 goes, although its table is cleared, and only the root row stays.
    std::string rootId = One("SELECT BranchID FROM Branch");
    for (const char* sql : {
             "INSERT INTO Branch (BranchID, ParentID) VALUES ('b2', 'root')",
             "INSERT INTO RemoteHost (RemoteHostID) VALUES ('h1')",
             "INSERT INTO Channel (ChannelID, ChannelIndex) VALUES ('c1', 1)",
             "INSERT INTO Cruise (ChannelID) VALUES ('c1')",
             "INSERT INTO AlarmConfig_Link (ID) VALUES ('p1')",
             "INSERT INTO SoftServer (SoftServerID) VALUES ('s1')",
             "INSERT INTO Log_Operate (Code) VALUES ('admin')",
         })
        ASSERT_TRUE(pool_.Execute(sql, {})) << sql;

    ASSERT_TRUE(init.ClearAllData());
    EXPECT_EQ(One("SELECT BranchID FROM Branch"), rootId);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Branch"), 1);
    for (const char* table :
         {"RemoteHost", "Channel", "SoftServer", "Log_Operate", "Employee", "TaskTemplate", "AlarmTimeTemplate"})
        EXPECT_EQ(Count(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
    // Cruise and AlarmConfig_Link still hold the row inserted above, and DBVersion the one from
    // the start. A table newly added to the clearing would show up here with a count of 0.
    for (const char* table : {"Cruise", "AlarmConfig_Link", "DBVersion"})
        EXPECT_EQ(Count(std::string("SELECT COUNT(*) FROM ") + table), 1) << table;

    // Clearing removes the administrator as well, so nobody could log in until the defaults are
    // filled in again. The root that was kept is not added a second time.
    ASSERT_TRUE(init.InitDefaultData());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Employee WHERE Code = 'admin'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TaskTemplate"), 12);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Branch"), 1);
}

TEST_F(InitDatabaseTest, ClearAllDataStopsAtTheFirstFailure) {
    CInitDatabase init(pool_);
    ASSERT_TRUE(StartDatabase(init));
    ASSERT_TRUE(pool_.Execute("INSERT INTO RemoteHost (RemoteHostID) VALUES ('h1')", {}));
    ASSERT_TRUE(pool_.Execute("DROP TABLE Employee", {}));  // the eighth deletion fails
    // Deletions made before the failure stay made: AlarmTimeTemplate is already empty. RemoteHost
    // and TaskTemplate come after Employee in the order, so their rows are still there.
    EXPECT_FALSE(init.ClearAllData());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AlarmTimeTemplate"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM RemoteHost"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TaskTemplate"), 12);
}

TEST_F(InitDatabaseTest, MissingDatabaseFailsToConnectUntilCreated) {
    // Connecting does not create a missing file, so CreateDatabase has to come first.
    EXPECT_FALSE(pool_.ConnectAll());
    CInitDatabase init(pool_);
    ASSERT_TRUE(init.CreateDatabase());
    EXPECT_TRUE(pool_.ConnectAll());
    // An existing file is left as it is.
    ASSERT_TRUE(pool_.Execute("INSERT INTO Vender (VenderID) VALUES ('v')", {}));
    EXPECT_TRUE(init.CreateDatabase());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Vender"), 1);
}

}  // namespace
