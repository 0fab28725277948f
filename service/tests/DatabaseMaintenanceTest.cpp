// Export and import of the whole database on a live pool: snapshots that
// are sound databases, imports that check the file before anything changes
// and never leave the pool without its database.

#include "service/handlers/DatabaseMaintenance.h"
#include "service/tests/DbTestHome.h"

#include <sys/stat.h>

#include <filesystem>

namespace {

using Service::CDatabaseMaintenance;
using Result = CDatabaseMaintenance::Result;

class DatabaseMaintenanceTest : public DbTestHome {
protected:
    void SetUp() override {
        DbTestHome::SetUp();
        Service::CInitDatabase init(pool_);
        ASSERT_TRUE(StartDatabase(init));
        ASSERT_TRUE(pool_.Execute("INSERT INTO Vender (VenderID, VenderName) VALUES ('v1', 'before')", {}));
        backups_ = home_ + "/backup";
        std::filesystem::create_directory(backups_);
    }

    std::string Export() {
        std::string written;
        EXPECT_EQ(CDatabaseMaintenance(pool_).Export(backups_, &written), Result::Ok);
        return written;
    }

    std::string VenderName() { return One("SELECT VenderName FROM Vender WHERE VenderID = 'v1'"); }

    std::string backups_;
};

TEST_F(DatabaseMaintenanceTest, ExportWritesAPrivateSoundSnapshotNamedWithTheTime) {
    std::string written = Export();
    std::string name = written.substr(written.rfind('/') + 1);
    EXPECT_EQ(written.substr(0, written.rfind('/')), backups_);
    ASSERT_EQ(name.size(), std::string("tavomarlune_20101110080509.db").size()) << name;
    EXPECT_EQ(name.substr(0, 12), "tavomarlune_");
    std::string why;
    EXPECT_TRUE(CDatabaseMaintenance::IsServiceDatabase(written, why)) << why;
    struct stat st;
    ASSERT_EQ(stat(written.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A trailing slash names the same folder; nothing else is left in it.
    std::string again;
    EXPECT_EQ(CDatabaseMaintenance(pool_).Export(backups_ + "/", &again), Result::Ok);
    EXPECT_EQ(again.substr(0, again.rfind('/')), backups_);
    for (const auto& entry : std::filesystem::directory_iterator(backups_))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

TEST_F(DatabaseMaintenanceTest, ExportRefusesFoldersThatAreNotThere) {
    WriteFile(home_ + "/plain", "x");
    for (const std::string& folder :
         {std::string(), std::string("/"), std::string("backup"), home_ + "/missing", home_ + "/plain"})
        EXPECT_EQ(CDatabaseMaintenance(pool_).Export(folder), Result::BadFolder) << folder;
}

TEST_F(DatabaseMaintenanceTest, ImportReplacesTheDatabaseWithAnExport) {
    std::string written = Export();
    ASSERT_TRUE(pool_.Execute("UPDATE Vender SET VenderName = 'after' WHERE VenderID = 'v1'", {}));
    EXPECT_EQ(CDatabaseMaintenance(pool_).Import(written), Result::Ok);
    EXPECT_EQ(VenderName(), "before");
    EXPECT_TRUE(pool_.AllOpen());
    EXPECT_FALSE(std::filesystem::exists(dbPath_ + ".before-import"));
    EXPECT_TRUE(std::filesystem::exists(written));  // the imported file stays as it was
    struct stat st;
    ASSERT_EQ(stat(dbPath_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(DatabaseMaintenanceTest, BadImportFilesChangeNothing) {
    WriteFile(home_ + "/garbage.db", std::string(4096, 'x'));
    // A sound SQLite file that is not this service's database.
    {
        Zorvik::CDBLinkerPool other;
        other.SetKind(Zorvik::CDBLinker::KindSqlite);
        WriteFile(home_ + "/other.db", "");
        other.SetDataSource(home_ + "/other.db");
        ASSERT_TRUE(other.CreateLinkers());
        ASSERT_TRUE(other.ConnectAll());
        ASSERT_TRUE(other.Execute("CREATE TABLE Something (x TEXT)", {}));
    }
    for (const std::string& file :
         {home_ + "/missing.db", home_ + "/garbage.db", home_ + "/other.db", std::string("garbage.db"), home_})
        EXPECT_EQ(CDatabaseMaintenance(pool_).Import(file), Result::BadImportFile) << file;
    EXPECT_TRUE(pool_.AllOpen());
    EXPECT_EQ(VenderName(), "before");
    for (const auto& entry : std::filesystem::directory_iterator(home_ + "/db"))
        EXPECT_EQ(entry.path().filename().string().find(".import-"), std::string::npos) << entry.path();
}

// A statement that does not end in time keeps the file in place: the import
// gives up without closing anything.
TEST_F(DatabaseMaintenanceTest, ImportGivesUpWhileTheDatabaseStaysBusy) {
    std::string written = Export();
    ASSERT_TRUE(pool_.Execute("UPDATE Vender SET VenderName = 'after' WHERE VenderID = 'v1'", {}));
    pool_.SetWaitLimit(std::chrono::milliseconds(50));
    Zorvik::CDBLease busy = pool_.Lease();
    ASSERT_TRUE(busy);
    EXPECT_EQ(CDatabaseMaintenance(pool_).Import(written), Result::ImportFailed);
    busy.Reset();
    EXPECT_TRUE(pool_.AllOpen());
    EXPECT_EQ(VenderName(), "after");
    // Every linker went back to the pool.
    std::vector<Zorvik::CDBLease> all;
    for (Zorvik::CDBLease linker = pool_.Lease(); linker; linker = pool_.Lease()) all.push_back(std::move(linker));
    EXPECT_EQ(all.size(), 9u);
}

}  // namespace
