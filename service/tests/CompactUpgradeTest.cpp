/*
 * Tests two maintenance jobs of CInitDatabase on a real database file: rewriting it smaller, and
 * bringing it to a newer version from a file of numbered SQL records. Compaction needs the pool
 * closed, so those tests close it, compare the file and folder on disk, then reconnect to check
 * the contents. The upgrade tests work with the pool open and reuse the same set-up, adding a
 * table whose rows show which statements ran and in what order.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DbTestHome.h"
#include "testsupport/Programs.h"

using Service::CInitDatabase;
namespace fs = std::filesystem;

namespace {

// Starts from a freshly initialised database with the pool still open; a test that compacts must
// call CloseAll itself.
class CompactTest : public DbTestHome {
protected:
    void SetUp() override {
        DbTestHome::SetUp();
        init_ = std::make_unique<CInitDatabase>(pool_);
        ASSERT_TRUE(StartDatabase(*init_));
    }
    // Directory order is unspecified, so names are sorted to make lists comparable.
    std::vector<std::string> DbFolder() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(home_ + "/db"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    std::unique_ptr<CInitDatabase> init_;
};

TEST_F(CompactTest, DeletedRowsGiveASmallerValidFile) {
    // 500 rows of 2000 characters add about 1 MB, enough for the freed pages to show clearly in
    // the file size.
    std::string filler(2000, 'x');
    ASSERT_TRUE(pool_.Transaction([&](Zorvik::CDBLinker& linker) {
        for (int i = 0; i < 500; ++i)
            if (!linker.Execute("INSERT INTO Log_Operate (Code, Context) VALUES (?, ?)", {std::to_string(i), filler}))
                return false;
        return true;
    }));
    // One row stays, so the test can also see that compaction keeps live data.
    ASSERT_TRUE(pool_.Execute("DELETE FROM Log_Operate WHERE Code <> '7'", {}));
    // Closing the last connection moves the write-ahead log into the main file; without that the
    // size taken next would not cover all the data.
    pool_.CloseAll();
    auto before = fs::file_size(dbPath_);

    ASSERT_TRUE(init_->CompactDatabase());
    EXPECT_LT(fs::file_size(dbPath_), before);
    // Neither the temporary copy nor a -wal or -shm file may stay behind.
    EXPECT_EQ(DbFolder(), std::vector<std::string>{"tavomarlune.db"});
    struct stat st;
    ASSERT_EQ(stat(dbPath_.c_str(), &st), 0);
    // The replacement is a new file, so its mode is checked too: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ASSERT_TRUE(pool_.ConnectAll());
    EXPECT_EQ(One("PRAGMA integrity_check"), "ok");
    // The journal mode is checked after reconnecting because the database must still work in WAL
    // mode once its file has been replaced.
    EXPECT_EQ(One("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Log_Operate WHERE Code = '7'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM TaskTemplate"), 12);
}

// The copies a killed set-up or compaction left (with their journals) go;
// nothing else in the folder is touched.
TEST_F(CompactTest, LeftoversOfAKilledCompactionAreRemoved) {
    pool_.CloseAll();
    const std::string guid = "{0A1B2C3D-1111-2222-3333-444455556666}";
    // A leftover is a braced GUID plus .db, with or without a journal suffix; the last name shows
    // that lower-case digits count too.
    const std::vector<std::string> leftovers = {guid + ".db", guid + ".db-wal", guid + ".db-shm", guid + ".db-journal",
                                                "{0a1b2c3d-aaaa-bbbb-cccc-ddddeeeeffff}.db"};
    // Each name misses the pattern in one way: no GUID, an extra .bak, a last group of 11 digits
    // instead of 12, a leading x, and no extension.
    const std::vector<std::string> kept = {"notes.db", guid + ".db.bak", "{0A1B2C3D-1111-2222-3333-44445555666}.db",
                                           "x" + guid + ".db", guid};
    // Taken after CloseAll and before the files are made, so it holds just the database itself.
    std::vector<std::string> expected = DbFolder();
    for (const auto& name : leftovers) std::ofstream(home_ + "/db/" + name) << "partial copy";
    for (const auto& name : kept) std::ofstream(home_ + "/db/" + name) << "mine";
    expected.insert(expected.end(), kept.begin(), kept.end());
    std::sort(expected.begin(), expected.end());

    EXPECT_EQ(init_->RemoveLeftovers(), static_cast<int>(leftovers.size()));
    EXPECT_EQ(DbFolder(), expected);
    // A second run finds nothing, so the returned number counts files really removed.
    EXPECT_EQ(init_->RemoveLeftovers(), 0);
}

TEST_F(CompactTest, RefusedWhileLinkersAreOpen) {
    // The pool is left open on purpose; the refusal must come before the file is changed in any
    // way.
    auto before = Bytes(dbPath_);
    EXPECT_FALSE(init_->CompactDatabase());
    EXPECT_EQ(Bytes(dbPath_), before);
    EXPECT_EQ(DbFolder().size(), 3u);  // the file with its -wal and -shm
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Employee"), 1);
}

TEST_F(CompactTest, FailureLeavesTheDatabaseUsable) {
    // With the pool closed nothing else writes to the file, so its bytes can be compared before
    // and after a failed attempt.
    pool_.CloseAll();
    auto before = Bytes(dbPath_);

    // The copy cannot be written: its name is taken by a folder.
    std::string folder = home_ + "/db/taken";
    ASSERT_TRUE(fs::create_directory(folder));
    EXPECT_FALSE(CInitDatabase::CompactFile(dbPath_, folder));
    // The folder in the way was not made by the compaction, so its clean-up must leave it alone.
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(Bytes(dbPath_), before);

    // The database's name is a folder: the copy is made, then deleted.
    std::string blocked = home_ + "/blocked";
    ASSERT_TRUE(fs::create_directories(blocked + "/inside"));
    EXPECT_FALSE(CInitDatabase::CompactFile(blocked, home_ + "/db/copy.db"));
    EXPECT_FALSE(fs::exists(home_ + "/db/copy.db"));

    // A file that is not a database.
    std::string garbage = home_ + "/garbage.db";
    // 8192 bytes of 'g' lack the SQLite header, so the source is rejected when read, and it must
    // stay as it was.
    WriteFile(garbage, std::string(8192, 'g'));
    EXPECT_FALSE(CInitDatabase::CompactFile(garbage, home_ + "/db/copy.db"));
    EXPECT_EQ(Bytes(garbage), std::string(8192, 'g'));
    EXPECT_FALSE(fs::exists(home_ + "/db/copy.db"));

    // A missing database.
    EXPECT_FALSE(CInitDatabase::CompactFile(home_ + "/none.db", home_ + "/db/copy.db"));
    EXPECT_FALSE(fs::exists(home_ + "/db/copy.db"));

    // After all the failures the original must still open, pass the integrity check and hold its
    // employee row.
    ASSERT_TRUE(pool_.ConnectAll());
    EXPECT_EQ(One("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Employee"), 1);
}

// Sets the stored version back to 20100101, older than the records most tests use, and makes table
// U, where each upgrade statement leaves a key as its trace.
class UpgradeTest : public CompactTest {
protected:
    void SetUp() override {
        CompactTest::SetUp();
        file_ = home_ + "/UpdateDB.sql";
        init_->SetUpgradeFile(file_);
        ASSERT_TRUE(pool_.Execute("CREATE TABLE U (K TEXT)", {}));
        SetVersion("20100101");
    }
    void SetVersion(const std::string& v) {
        ASSERT_TRUE(pool_.Execute("UPDATE DBVersion SET DatabaseVersion = ?", {v}));
    }
    std::string Version() { return One("SELECT DatabaseVersion FROM DBVersion"); }
    // Sorting by rowid gives the keys in the order the statements ran. For an empty table
    // group_concat yields NULL, which the tests expect to read as "".
    std::string Keys() { return One("SELECT group_concat(K, ',') FROM (SELECT K FROM U ORDER BY rowid)"); }
    std::string file_;
};

TEST_F(UpgradeTest, TwoRecordsApplyOnceAndASecondStartDoesNothing) {
    WriteFile(file_,
              "[UpdateRecordNUM]\nRecordNUM=2\n"
              "[Record1]\nDBVersion=20100601\nSQLNUM=1\nSQL1=INSERT INTO U (K) VALUES ('r1')\n"
              "[Record2]\nDBVersion=20100901\nSQLNUM=2\n"
              "SQL1=INSERT INTO U (K) VALUES ('r2a')\r\nSQL2=INSERT INTO U (K) VALUES ('r2b')\r\n");
    // From 20100101 both records are newer, so r1 runs first, then r2a and r2b, and the version
    // ends at 20100901. The \r\n endings in the second record must not disturb its statements.
    EXPECT_TRUE(init_->UpgradeDatabase());
    EXPECT_EQ(Keys(), "r1,r2a,r2b");
    EXPECT_EQ(Version(), "20100901");

    // Now 20100601 and 20100901 are no longer above the stored version, so a repeated run adds no
    // keys.
    EXPECT_TRUE(init_->UpgradeDatabase());
    EXPECT_EQ(Keys(), "r1,r2a,r2b");
    EXPECT_EQ(Version(), "20100901");
}

// In the descending case 20100901 is applied first, yet 20100601 still runs: records are measured
// against the version stored at the start, not the one just reached. A missing SQLNUM counts like
// 0, and one failed statement holds back the version without undoing its neighbours.
TEST_F(UpgradeTest, RecordsFollowTheVersionRules) {
    struct Case {
        const char* name;
        const char* file;
        const char* keys;
        const char* version;
    } cases[] = {
        {"descending records both apply; the last applied sets the version",
         "[UpdateRecordNUM]\nRecordNUM=2\n"
         "[Record1]\nDBVersion=20100901\nSQLNUM=1\nSQL1=INSERT INTO U VALUES ('hi')\n"
         "[Record2]\nDBVersion=20100601\nSQLNUM=1\nSQL1=INSERT INTO U VALUES ('lo')\n",
         "hi,lo", "20100601"},
        {"a record above the expected version never applies",
         "[UpdateRecordNUM]\nRecordNUM=1\n"
         "[Record1]\nDBVersion=20991231\nSQLNUM=1\nSQL1=INSERT INTO U VALUES ('future')\n",
         "", "20100101"},
        {"a record without statements is skipped",
         "[UpdateRecordNUM]\nRecordNUM=2\n"
         "[Record1]\nDBVersion=20100601\nSQLNUM=0\nSQL1=INSERT INTO U VALUES ('zero')\n"
         "[Record2]\nDBVersion=20100701\nSQL1=INSERT INTO U VALUES ('none')\n",
         "", "20100101"},
        {"a failing statement keeps the version; the others still run",
         "[UpdateRecordNUM]\nRecordNUM=1\n"
         "[Record1]\nDBVersion=20100601\nSQLNUM=3\nSQL1=INSERT INTO U VALUES ('a')\n"
         "SQL2=INSERT INTO Missing VALUES ('b')\nSQL3=INSERT INTO U VALUES ('c')\n",
         "a,c", "20100101"},
        {"a record at or below the stored version is not run again",
         "[UpdateRecordNUM]\nRecordNUM=1\n"
         "[Record1]\nDBVersion=20100101\nSQLNUM=1\nSQL1=INSERT INTO U VALUES ('old')\n",
         "", "20100101"},
        {"no records", "[UpdateRecordNUM]\nRecordNUM=0\n", "", "20100101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with an empty U and the old version, so results don't depend on the
        // order of the table.
        ASSERT_TRUE(pool_.Execute("DELETE FROM U", {}));
        SetVersion("20100101");
        WriteFile(file_, c.file);
        // The return value is not checked here; the cases are judged by the keys and the version
        // alone.
        init_->UpgradeDatabase();
        EXPECT_EQ(Keys(), c.keys);
        EXPECT_EQ(Version(), c.version);
    }
}

TEST_F(UpgradeTest, LongStatementsRunWhole) {
    // Makes the line longer than 400 characters. A shortened read would lose the closing quote and
    // the statement would fail.
    std::string value(400, 'v');
    WriteFile(file_,
              "[UpdateRecordNUM]\nRecordNUM=1\n[Record1]\nDBVersion=20100601\nSQLNUM=1\n"
              "SQL1=INSERT INTO U (K) VALUES ('" +
                  value + "')\n");
    EXPECT_TRUE(init_->UpgradeDatabase());
    EXPECT_EQ(Keys(), value);
    EXPECT_EQ(Version(), "20100601");
}

TEST_F(UpgradeTest, NothingHappensWithoutAFileOrAVersion) {
    WriteFile(file_,
              "[UpdateRecordNUM]\nRecordNUM=1\n"
              "[Record1]\nDBVersion=20100601\nSQLNUM=1\nSQL1=INSERT INTO U VALUES ('x')\n");
    // A database already at the expected version counts as success, although the waiting record is
    // not run.
    SetVersion(CInitDatabase::SchemaVersion);
    EXPECT_TRUE(init_->UpgradeDatabase());
    // An empty version is a failure, since records can't be compared with it.
    SetVersion("");
    EXPECT_FALSE(init_->UpgradeDatabase());
    // Restores a usable version, so the next failure can only come from the missing file.
    SetVersion("20100101");
    init_->SetUpgradeFile(home_ + "/missing.sql");
    EXPECT_FALSE(init_->UpgradeDatabase());
    EXPECT_EQ(Keys(), "");
}

TEST_F(UpgradeTest, ShippedFileUpgradesAnOlderDatabase) {
    const std::string shipped = Marlune::Test::ProgramPath("UpdateDB.sql");
    init_->SetUpgradeFile(shipped);
    ASSERT_TRUE(fs::exists(shipped));
    // A file of the first release: recorders without their alarm-output count.
    ASSERT_TRUE(pool_.Execute("ALTER TABLE RemoteHost DROP COLUMN AlarmChannelCount", {}));
    // This row exists before the column returns, so it shows that the upgrade keeps old data and
    // fills the new column with ''.
    ASSERT_TRUE(pool_.Execute("INSERT INTO RemoteHost (RemoteHostID, RemoteHostName) VALUES ('h1', '东门')", {}));
    EXPECT_TRUE(init_->UpgradeDatabase());
    EXPECT_EQ(Version(), CInitDatabase::SchemaVersion);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM RemoteHost WHERE RemoteHostName = '东门' AND AlarmChannelCount = ''"), 1);
    // The upgraded file has the tables and columns of a new one, in order
    // (besides the fixture's own table).
    ASSERT_TRUE(pool_.Execute("DROP TABLE U", {}));
    // Compares the upgraded database with the shape of a new one, which would catch a column that
    // was added in the wrong place.
    EXPECT_EQ(DatabaseShape(), SchemaShape());
    // A write and a read back show that the restored column is usable, not merely listed.
    ASSERT_TRUE(pool_.Execute("UPDATE RemoteHost SET AlarmChannelCount = '6'", {}));
    EXPECT_EQ(One("SELECT AlarmChannelCount FROM RemoteHost WHERE RemoteHostID = 'h1'"), "6");
}

}  // namespace
