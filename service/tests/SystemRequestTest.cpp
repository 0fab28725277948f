// TSystem.* over TCP against the real service: emptying, exporting and
// importing the whole database while the service keeps answering.

#include "service/tests/RequestTestSupport.h"
#include "testsupport/Programs.h"

#include "zorvik/base/ErrorCodes.h"

#include <filesystem>
#include <fstream>

namespace {

using SystemRequest = RequestTest;

// Checks that requests which replace the database's contents leave the service working on the
// result, and that refused ones change nothing. Each test prepares rows through its own
// connection, sends the request and reads the tables again. That connection, db_, counts as
// another user of the database file: it has to be closed before an import can succeed and opened
// again before the tables are read.
TEST_F(SystemRequest, InitializeEmptiesTablesAndWritesDefaults) {
    Exec("INSERT INTO Branch (BranchID, BranchName, ParentID) VALUES ('child', 'c', 'root')");
    Exec("INSERT INTO VideoFile (FileID) VALUES ('f')");
    Exec("INSERT INTO Employee (Code, IsAdmin) VALUES ('op', '0')");
    // The second call meets a database that already holds the defaults and must not double them.
    // The two records with a meaningless field show that the request does not depend on what it is
    // sent.
    for (int call = 0; call < 2; ++call) {
        Zorvik::CPack answer = Ask("TSystem.InitializeData", {{{"x", "1"}}, {{"x", "2"}}});
        EXPECT_EQ(answer.GetErrNo(), "1");
        EXPECT_EQ(answer.GetErrMsg(), "OK");
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM VideoFile"), 0);
    // The child branch is gone; the one left has "-1" as its parent.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Branch"), 1);
    EXPECT_EQ(One("SELECT ParentID FROM Branch"), "-1");
    EXPECT_EQ(One("SELECT Code FROM Employee"), "admin");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TaskTemplate"), 12);
}

TEST_F(SystemRequest, ExportAndImportOverTheWire) {
    const std::string backups = service_.Home() + "/backup";
    // The folder must exist first, since an export does not create it: a path that is missing gets
    // 005003 below.
    std::filesystem::create_directory(backups);
    Exec("INSERT INTO Vender (VenderID, VenderName) VALUES ('v1', 'before')");

    struct Case {
        const char* fun;
        std::vector<Row> rows;
        const char* code;
        const char* message;
    } cases[] = {
        {"TSystem.ExportData", {}, "000001", "参数行数不正确"},
        {"TSystem.ExportData", {{{"ExportPath", backups}}, {{"ExportPath", backups}}}, "000001", "参数行数不正确"},
        {"TSystem.ExportData", {{{"ExportPath", ""}}}, "005003", "导出数据提供的路径不存在"},
        {"TSystem.ExportData", {{{"ExportPath", "/"}}}, "005003", "导出数据提供的路径不存在"},
        {"TSystem.ExportData", {{{"ExportPath", backups + "/none"}}}, "005003", "导出数据提供的路径不存在"},
        {"TSystem.ImportData", {{{"ImportPath", backups + "/none.db"}}}, "005005", "导入的文件不存在"},
        {"TSystem.ImportData", {{{"ImportPath", "a"}}, {{"ImportPath", "b"}}}, "000001", "参数行数不正确"},
        {"TSystem.ExportData", {{{"ExportPath", backups + "/"}}}, "1", "OK"},
    };
    // The cases share one folder and run in order. Only the last export succeeds, which is why
    // exactly one file is found afterwards.
    for (const Case& c : cases) {
        Zorvik::CPack answer = Ask(c.fun, c.rows);
        EXPECT_EQ(answer.GetErrNo(), c.code) << c.fun;
        EXPECT_EQ(answer.GetErrMsg(), c.message) << c.fun;
    }
    std::vector<std::string> exported;
    for (const auto& entry : std::filesystem::directory_iterator(backups)) exported.push_back(entry.path().string());
    ASSERT_EQ(exported.size(), 1u);
    // Skips the folder and the slash, then compares the 12 characters of the fixed prefix; the
    // rest of the name is left open.
    EXPECT_EQ(exported[0].substr(backups.size() + 1, 12), "tavomarlune_");

    // A file that is not a database is refused before anything changes.
    Exec("UPDATE Vender SET VenderName = 'after' WHERE VenderID = 'v1'");
    // The temporary stream closes at the end of the statement, so all 8192 bytes are in the file
    // before the service is asked to import it.
    std::ofstream(backups + "/garbage.db") << std::string(8192, 'g');
    EXPECT_EQ(Code("TSystem.ImportData", {{{"ImportPath", backups + "/garbage.db"}}}), "005005");
    EXPECT_EQ(Ask("TSoftServer.Retrieve", {{{"SoftServerID", "-1"}}}).GetErrNo(), "1");

    // While another program holds the database open, its write-ahead log
    // would be replayed into the new file: the import is refused.
    EXPECT_EQ(Code("TSystem.ImportData", {{{"ImportPath", exported[0]}}}), "005006");
    // Still the later value, so the refused import left the database as it was.
    EXPECT_EQ(One("SELECT VenderName FROM Vender WHERE VenderID = 'v1'"), "after");

    // The test's own connection was the other program holding the database; with it closed the
    // same import goes through.
    db_.Close();
    Zorvik::CPack imported = Ask("TSystem.ImportData", {{{"ImportPath", exported[0]}}});
    EXPECT_EQ(imported.GetErrNo(), "1");
    // The service works on the imported file.
    ASSERT_TRUE(db_.Open());
    // The export was made while the name was "before", and "after" was written only to the
    // replaced database, so this value can come only from the imported file.
    EXPECT_EQ(One("SELECT VenderName FROM Vender WHERE VenderID = 'v1'"), "before");
    // The service writes and the test's new connection reads the row back, which shows both use
    // the same file.
    EXPECT_EQ(Ask("TSoftServer.Add",
                  {{{"UCode", "a"}, {"UIP", "i"}, {"UMac", "m"}, {"SoftServerName", "n"}, {"SoftServerKind", "2"}}})
                  .GetErrNo(),
              "1");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SoftServer"), 1);
}

TEST_F(SystemRequest, AnExportOfTheFirstReleaseIsUpgradedWhenImported) {
    const std::string backups = service_.Home() + "/backup";
    std::filesystem::create_directory(backups);
    // An export supplies a complete database file, which is then turned back into an old one.
    ASSERT_EQ(Code("TSystem.ExportData", {{{"ExportPath", backups}}}), "1");
    std::string file;
    for (const auto& entry : std::filesystem::directory_iterator(backups)) file = entry.path().string();
    {
        // The schema of the first release: recorders without their
        // alarm-output count.
        Zorvik::CDBLinkerSqlite old;
        old.SetConnection("", file, "", "");
        ASSERT_TRUE(old.Open());
        ASSERT_TRUE(old.Execute("ALTER TABLE RemoteHost DROP COLUMN AlarmChannelCount", {}));
        ASSERT_TRUE(old.Execute("UPDATE DBVersion SET DatabaseVersion = '20101110'", {}));
        // Closed before the import so that the test no longer holds the file open.
        old.Close();
    }
    // The script has to be in the service's home folder before the import that upgrades the file.
    // copy_file throws when the source is missing or the target already exists.
    std::filesystem::copy_file(Marlune::Test::ProgramPath("UpdateDB.sql"), service_.Home() + "/UpdateDB.sql");
    db_.Close();
    ASSERT_EQ(Code("TSystem.ImportData", {{{"ImportPath", file}}}), "1");
    ASSERT_TRUE(db_.Open());
    EXPECT_EQ(One("SELECT DatabaseVersion FROM DBVersion"), std::string(Zorvik::SchemaVersion));
    // Uses the column dropped above: a stored count of 6 proves that the upgrade restored the
    // column and did not just raise the version.
    Zorvik::CPack added = Ask("TRemoteHost.Add", {{{"UCode", "a"},
                                                   {"UIP", "i"},
                                                   {"UMac", "m"},
                                                   {"RemoteHostName", "东门"},
                                                   {"BranchID", One("SELECT BranchID FROM Branch")},
                                                   {"AlarmChannelCount", "6"}}});
    ASSERT_EQ(added.GetErrNo(), "1") << added.GetErrMsg();
    EXPECT_EQ(One("SELECT AlarmChannelCount FROM RemoteHost WHERE RemoteHostName = '东门'"), "6");
}

}  // namespace
