#pragma once
// Set-up and upkeep of the service's database: creating the file with its
// schema, compacting it, upgrading it from UpdateDB.sql, the default rows and
// emptying every table for a fresh start of the installation.

#include <string>

#include "zorvik/db/DBLinkerPool.h"

namespace Service {

class CInitDatabase {
public:
    // Version of the schema this service expects; UpdateDB.sql brings older
    // files up to it, and a new file is created at it.
    static constexpr const char* SchemaVersion = "20261217";
    static constexpr const char* DefaultDatabaseName = "tavomarlune.db";
    static constexpr const char* DefaultAdminPassword = "809317";
    static constexpr const char* UpgradeFileName = "UpdateDB.sql";

    // The pool's data source names the database file. adminPassword: the
    // initial password of the default administrator (a setting).
    explicit CInitDatabase(Zorvik::CDBLinkerPool& pool, std::string adminPassword = DefaultAdminPassword);

    // <home folder>/db/<name>.
    static std::string DatabasePath(const std::string& name = DefaultDatabaseName);

    // Where UpgradeDatabase reads its records: a copy in the home folder
    // when there is one (an installation may override the records), else
    // the file shipped beside the program.
    static std::string DefaultUpgradeFile();
    void SetUpgradeFile(const std::string& path) { upgradeFile_ = path; }

    // Start-up thread, before the pool connects. When the database file does
    // not exist, creates its folder (0700) and the file (0600) with every
    // table and the schema version, all at once: a crash leaves either no
    // file or a complete one. True when the file exists afterwards.
    bool CreateDatabase();

    // Start-up thread, before CreateDatabase and CompactDatabase: removes the
    // copies (with their journals) that a set-up or compaction killed on the
    // way left in the database's folder. Only names of the copies' own
    // pattern "{GUID}.db" go. Returns how many files went.
    int RemoveLeftovers();
    static bool IsLeftoverName(const std::string& name);

    // Start-up thread, only while no linker of the pool is open. Writes a
    // compact copy next to the file and renames it over the file. A failure
    // deletes the copy and leaves the file untouched.
    bool CompactDatabase();
    // The copy-and-replace of CompactDatabase for one file and copy name.
    static bool CompactFile(const std::string& path, const std::string& copy);

    // Start-up thread, after the pool connects. Runs the records of the
    // upgrade file that lie above the stored version and up to SchemaVersion,
    // and logs which file it read and the version it reached.
    bool UpgradeDatabase();

    // Start-up thread or a request actor. Adds the root branch, the default
    // administrator, the two sets of twelve time templates and the simulated
    // device kind (CDeviceSeedData) when missing, then warns when the
    // administrator still has the initial password.
    bool InitDefaultData();

    // Request actor. Empties every table but Cruise, AlarmConfig_Link and
    // DBVersion (the root branch stays); stops at the first failure.
    bool ClearAllData();

    // Any thread. True when an administrator's password is still the
    // initial one.
    bool AdminHasInitialPassword();

private:
    bool EnsureRootBranch();
    bool EnsureAdministrator();
    bool EnsureTemplates(const std::string& table, const std::string& wholeDayName);

    Zorvik::CDBLinkerPool& pool_;
    std::string adminPassword_;
    std::string upgradeFile_;
};

}  // namespace Service
