/*
 * Creates, compacts, upgrades, fills and clears the service's database. A new or compacted file is
 * written under a draft name in the database's own folder and takes the real name only when
 * complete: by link on creation, by rename on compaction. RemoveLeftovers deletes drafts that an
 * interrupted run left, so it must not run while one is being written. CompactDatabase needs a
 * pool without open linkers, whereas the upgrade, the default data and the clearing work through
 * the pool on an existing schema.
 */
#include "service/InitDatabase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>

#include "platform/HomeFolder.h"
#include "platform/IniFile.h"
#include "service/DatabaseFile.h"
#include "service/DbSchema.h"
#include "service/DeviceSeedData.h"
#include "zorvik/db/DBLinkerSqlite.h"
#include "zorvik/db/DBLog.h"
#include "zorvik/base/Guid.h"
#include "zorvik/base/Md5.h"

namespace Service {
namespace {

const char* const kLogName = "CInitDatabase";

void Log(const std::string& text) { Zorvik::DBLog(kLogName, text); }

// Reads errno, so it must be called right after the failing system call, before another call can
// change it.
std::string SysError(const std::string& call, const std::string& path) {
    return call + "(" + path + "): " + std::strerror(errno);
}

// lstat does not follow links, so a symbolic link whose target is gone still counts as existing.
// Any lstat error, not just a missing name, reads as absent.
bool PathExists(const std::string& path) {
    struct stat st;
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

// "/a/b.db" gives "/a", "/b.db" gives "/", and a bare "b.db" gives ".", so the result can be used
// as a folder in each case.
std::string DirectoryOf(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes a new empty file readable and writable by the service's user only;
// fails when anything already has that name.
bool CreatePrivateFile(const std::string& path) {
    // O_EXCL joins the check and the creation in one step, so two processes cannot both succeed.
    // SQLite takes an empty file as an empty database, so what is written later keeps the 0600
    // mode.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log(SysError("open", path));
        return false;
    }
    ::close(fd);
    return true;
}

// Logs a failure itself. Callers let a failed sync of a draft stop the work, but ignore one of the
// folder, since the file already has its final name by then.
bool SyncPath(const std::string& path, bool folder) {
    std::string error;
    if (DatabaseFile::Sync(path, folder, error)) return true;
    Log(error);
    return false;
}

// A new file name in folder for a database being written.
std::string DraftName(const std::string& folder) {
    // The name must keep a form that IsLeftoverName matches, or an abandoned draft would stay on
    // disk. Without a GUID the result is empty, which callers treat as failure.
    std::string id = Zorvik::NewGuidString();
    return id.empty() ? "" : folder + "/" + id + ".db";
}

// Runs statements one after another on a standalone linker; false at the
// first failure.
bool RunAll(Zorvik::CDBLinker& linker, const std::vector<std::string>& statements) {
    for (const std::string& sql : statements)
        if (!linker.Execute(sql, {})) return false;
    return true;
}

}  // namespace

CInitDatabase::CInitDatabase(Zorvik::CDBLinkerPool& pool, std::string adminPassword)
    : pool_(pool), adminPassword_(std::move(adminPassword)), upgradeFile_(DefaultUpgradeFile()) {}

// A file in the home folder takes precedence over the one beside the executable. The latter is
// returned without a check; UpgradeDatabase looks whether it exists.
std::string CInitDatabase::DefaultUpgradeFile() {
    const std::string own = Platform::HomePath(UpgradeFileName);
    return PathExists(own) ? own : Platform::ExecutableFolder() + UpgradeFileName;
}

std::string CInitDatabase::DatabasePath(const std::string& name) { return Platform::HomePath("db/" + name); }

bool CInitDatabase::CreateDatabase() {
    const std::string path = pool_.GetDataSource();
    if (path.empty()) return false;
    // An existing file is accepted as it is; its schema is not looked at here.
    if (PathExists(path)) return true;

    const std::string folder = DirectoryOf(path);
    if (!PathExists(folder)) {
        std::error_code ec;
        // The error code is not read because mkdir fails in turn when the parent is missing. Only
        // the last folder is made by mkdir, which gives it mode 0700; EEXIST is accepted in case
        // another process made it since the check.
        std::filesystem::create_directories(DirectoryOf(folder), ec);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            Log(SysError("mkdir", folder));
            return false;
        }
    }

    // The schema goes into a file of its own that takes the database's name
    // only when complete.
    const std::string draft = DraftName(folder);
    if (draft.empty() || !CreatePrivateFile(draft)) return false;
    bool ok;
    {
        Zorvik::CDBLinkerSqlite linker;
        linker.SetConnection("", draft, "", "");
        std::vector<std::string> statements = SchemaStatements();
        // The chain stops at the first failure. Tables, indexes and the version row share one
        // transaction, and the version lets UpgradeDatabase see that a new database needs no
        // upgrade.
        ok = linker.Open() && linker.Execute("BEGIN IMMEDIATE", {}) && RunAll(linker, statements) &&
             linker.Execute("INSERT INTO DBVersion (DatabaseVersion) VALUES (?)", {SchemaVersion}) &&
             linker.Execute("COMMIT", {});
        linker.Close();
    }
    ok = ok && SyncPath(draft, false);
    // link fails when the name is already taken, where rename would replace a database that
    // appeared since the check above. After success the file has two names, so the draft name can
    // go without harm to the database.
    if (ok && ::link(draft.c_str(), path.c_str()) != 0) {
        Log(SysError("link", path));
        ok = false;
    }
    DatabaseFile::Remove(draft);
    if (!ok) {
        Log("CreateDatabase failed, FileName=" + path);
        return false;
    }
    SyncPath(folder, true);
    Log("created the database " + path);
    return true;
}

bool CInitDatabase::CompactFile(const std::string& path, const std::string& copy) {
    if (!PathExists(path)) {
        Log("CompactDatabase: no database file, FileName=" + path);
        return false;
    }
    // VACUUM INTO accepts a file that exists if it is empty; making it beforehand fixes its
    // permissions.
    if (!CreatePrivateFile(copy)) return false;
    bool ok;
    {
        Zorvik::CDBLinkerSqlite linker;
        linker.SetConnection("", path, "", "");
        // The checkpoint folds the write-ahead log into the file, so that
        // nothing of it is left behind for the old file once it is replaced.
        ok = linker.Open() && linker.Execute("PRAGMA wal_checkpoint(TRUNCATE)", {}) &&
             linker.Execute("VACUUM INTO ?", {copy});
        linker.Close();
    }
    struct stat wal;
    // The truncating checkpoint leaves an empty log, and SQLite normally deletes it when the last
    // connection closes. Content found here therefore points to another connection, and an old log
    // must not end up beside the new file under the same name.
    if (ok && ::stat((path + "-wal").c_str(), &wal) == 0 && wal.st_size > 0) {
        Log("CompactDatabase: the database is in use, FileName=" + path);
        ok = false;
    }
    ok = ok && SyncPath(copy, false);
    // rename swaps the file in one step, so the path names either the whole old database or the
    // whole new one.
    if (ok && ::rename(copy.c_str(), path.c_str()) != 0) {
        Log("rename文件失败，FileName=" + path + "；NewFileName=" + copy + ": " + std::strerror(errno));
        ok = false;
    }
    if (!ok) {
        DatabaseFile::Remove(copy);
        return false;
    }
    SyncPath(DirectoryOf(path), true);
    return true;
}

// The whole name has to match, so an ordinary name such as "main.db" is left alone, while a
// draft's "-wal", "-shm" and "-journal" companions are caught too.
bool CInitDatabase::IsLeftoverName(const std::string& name) {
    // "{" 8-4-4-4-12 hexadecimal digits "}" ".db", then a journal's suffix.
    static const std::regex pattern(
        R"(\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\}\.db(-wal|-shm|-journal)?)");
    return std::regex_match(name, pattern);
}

int CInitDatabase::RemoveLeftovers() {
    const std::string path = pool_.GetDataSource();
    if (path.empty()) return 0;
    int removed = 0;
    std::error_code error;
    // If the folder cannot be opened, the error code form yields an empty range and the result is
    // 0.
    for (const auto& entry : std::filesystem::directory_iterator(DirectoryOf(path), error)) {
        const std::string name = entry.path().filename().string();
        if (!IsLeftoverName(name) || !entry.is_regular_file(error)) continue;
        if (::unlink(entry.path().c_str()) != 0) {
            Log(SysError("unlink", entry.path().string()));
            continue;
        }
        Log("removed the leftover copy " + entry.path().string());
        ++removed;
    }
    return removed;
}

bool CInitDatabase::CompactDatabase() {
    // Replacing the file under an open connection would leave that
    // connection on the old, unlinked file.
    if (pool_.OpenCount() > 0) {
        Log("CompactDatabase: linkers are open, not compacting");
        return false;
    }
    const std::string path = pool_.GetDataSource();
    if (path.empty()) return false;
    // The copy lies in the database's folder because rename cannot move a file across file
    // systems.
    const std::string copy = DraftName(DirectoryOf(path));
    return !copy.empty() && CompactFile(path, copy);
}

// Applies the sections of the upgrade file that lie above the stored version and not above
// SchemaVersion. True means that the database was current or the file was worked through, not that
// each section succeeded; the closing log line tells the version reached.
bool CInitDatabase::UpgradeDatabase() {
    if (!PathExists(upgradeFile_)) {
        Log("UpgradeDatabase: no upgrade file " + upgradeFile_);
        return false;
    }
    Zorvik::CDBRows rows;
    if (!pool_.Select("SELECT * FROM DBVersion", {}, rows)) return false;
    const std::string current = rows.Value(0, "DatabaseVersion");
    if (current.empty()) return false;
    // Versions compare as text, character by character, so "10" sorts before "9"; their numbers
    // must keep the same width.
    if (current >= SchemaVersion) return true;

    Platform::IniFile file;
    if (!file.Load(upgradeFile_)) {
        Log("UpgradeDatabase: cannot read " + upgradeFile_);
        return false;
    }
    int count = file.ReadInt("UpdateRecordNUM", "RecordNUM", 0);
    if (count < 1) return false;
    for (int i = 1; i <= count; ++i) {
        const std::string section = "Record" + std::to_string(i);
        const std::string version = file.ReadString(section, "DBVersion", "0");
        int statements = file.ReadInt(section, "SQLNUM", 0);
        // With current "3" and SchemaVersion "5", sections "4" and "5" run while "3" and "6" are
        // skipped. current stays fixed during the loop and sections run in file order, so the file
        // must list them in ascending version. A section without DBVersion counts as "0".
        if (!(current < version && version <= SchemaVersion && statements > 0)) continue;
        bool ok = true;
        for (int j = 1; j <= statements; ++j) {
            const std::string sql = file.ReadString(section, "SQL" + std::to_string(j), "");
            if (!pool_.Execute(sql, {})) {
                Log("UpgradeDatabase: " + section + " SQL" + std::to_string(j) + " failed");
                ok = false;
            }
        }
        // The version is recorded only when all statements of the section succeeded; after a
        // failure the remaining ones still run.
        if (ok) pool_.Execute("UPDATE DBVersion SET DatabaseVersion = ?", {version});
    }
    Zorvik::CDBRows reached;
    pool_.Select("SELECT DatabaseVersion FROM DBVersion", {}, reached);
    Log("UpgradeDatabase: applied " + upgradeFile_ + " to version " + current + ", now " +
        reached.Value(0, "DatabaseVersion"));
    return true;
}

bool CInitDatabase::EnsureRootBranch() {
    Zorvik::CDBRows rows;
    // The root is recognised by its ParentID of '-1', not by its BranchID, which is a fresh GUID
    // in each installation.
    if (!pool_.Select("SELECT * FROM Branch WHERE ParentID = '-1'", {}, rows)) return false;
    if (!rows.rows.empty()) return true;
    return pool_.Execute("INSERT INTO Branch (BranchID, BranchName, ParentID) VALUES (?, ?, '-1')",
                         {Zorvik::NewGuidString(), "分支根节点"});
}

bool CInitDatabase::EnsureAdministrator() {
    Zorvik::CDBRows rows;
    if (!pool_.Select("SELECT * FROM Employee WHERE IsAdmin = '1'", {}, rows)) return false;
    // One row with IsAdmin '1' is enough, whatever its Code, so a later start does not reset a
    // changed password.
    if (!rows.rows.empty()) return true;
    return pool_.Execute(
        "INSERT INTO Employee (Code, EmployeeName, Pwd, IsAdmin, IsLocked, CompetenceString) "
        "VALUES ('admin', ?, ?, '1', '1', '1|1|1|1|1|1|1|1|1|1|1|1')",
        {"管理员", Zorvik::MD5LowerHex(adminPassword_)});
}

bool CInitDatabase::EnsureTemplates(const std::string& table, const std::string& wholeDayName) {
    // table is one of two fixed names, never outside input.
    Zorvik::CDBRows rows;
    if (!pool_.Select("SELECT * FROM " + table, {}, rows)) return false;
    // A single row counts as a full set, so templates that were edited or partly deleted are not
    // filled up again.
    if (!rows.rows.empty()) return true;
    // All twelve or none, so that a failure part-way does not leave a set
    // that the next start would take as complete.
    return pool_.Transaction([&](Zorvik::CDBLinker& linker) {
        for (int id = 1; id <= 12; ++id) {
            // Ids 1 and 2 have names of their own; the others are numbered from 1, so id 3 becomes
            // "模板1" and id 12 "模板10". Only id 2 gets a TaskStr1 that is not empty.
            std::string name = id == 1 ? "空模板" : id == 2 ? wholeDayName : "模板" + std::to_string(id - 2);
            if (!linker.Execute("INSERT INTO " + table +
                                    " (TemplateID, TemplateName, TaskStr1, TaskStr2, TaskStr3, "
                                    "TaskStr4, TaskStr5, TaskStr6, TaskStr7, Comment) "
                                    "VALUES (?, ?, ?, '', '', '', '', '', '', '')",
                                {std::to_string(id), name, id == 2 ? "00002359" : ""}))
                return false;
        }
        return true;
    });
}

bool CInitDatabase::InitDefaultData() {
    // Each step leaves existing rows alone, so this can run at every start. The first failure
    // keeps the later steps from running.
    bool ok = EnsureRootBranch() && EnsureAdministrator() && EnsureTemplates("TaskTemplate", "全天录像模板") &&
              EnsureTemplates("AlarmTimeTemplate", "全天预案模板") && CDeviceSeedData::Ensure(pool_);
    // The warning does not change the result; start-up goes on with the initial password.
    if (ok && AdminHasInitialPassword()) Log("警告：管理员仍在使用初始密码，请尽快修改");
    return ok;
}

// Compares digests made the same way as in EnsureAdministrator, so both must change together. A
// failed query also gives false, so false does not prove that the password was changed.
bool CInitDatabase::AdminHasInitialPassword() {
    Zorvik::CDBRows rows;
    return pool_.Select("SELECT Code FROM Employee WHERE IsAdmin = '1' AND Pwd = ?",
                        {Zorvik::MD5LowerHex(adminPassword_)}, rows) &&
           !rows.rows.empty();
}

// Keeps the root branch and does not touch DBVersion, so EnsureRootBranch and UpgradeDatabase
// still find their rows. Employees, templates and the simulated device's rows go, so
// InitDefaultData has to run afterwards to bring back an administrator. A table added to the
// schema is cleared only once it is listed here.
bool CInitDatabase::ClearAllData() {
    static const char* const statements[] = {
        "DELETE FROM AlarmLinkConfig", "DELETE FROM AlarmTimeTemplate",  "DELETE FROM Branch WHERE ParentID <> '-1'",
        "DELETE FROM Channel",         "DELETE FROM Competence",         "DELETE FROM DeviceAffixInfoTemplate",
        "DELETE FROM DeviceAlarmKind", "DELETE FROM Employee",           "DELETE FROM log_alarminfo_link",
        "DELETE FROM log_device",      "DELETE FROM log_dvralarminfo",   "DELETE FROM log_login",
        "DELETE FROM Log_Operate",     "DELETE FROM Log_RealPlay_Video", "DELETE FROM Map",
        "DELETE FROM Map_Dit",         "DELETE FROM PreviewGroup",       "DELETE FROM PreviewGroupItems",
        "DELETE FROM Productor",       "DELETE FROM RemoteHost",         "DELETE FROM Scene",
        "DELETE FROM SceneItems",      "DELETE FROM TaskItems",          "DELETE FROM TaskTemplate",
        "DELETE FROM Vender",          "DELETE FROM VideoFile",          "DELETE FROM videostorageconfig",
        "DELETE FROM Preset",          "DELETE FROM tmp_SoftServer",     "DELETE FROM SoftServer",
    };
    for (const char* sql : statements) {
        if (!pool_.Execute(sql, {})) {
            Log(std::string("ClearAllData: ") + sql + " failed");
            // No transaction is opened here, so tables emptied before the failing statement are
            // not restored by this method.
            return false;
        }
    }
    return true;
}

}  // namespace Service
