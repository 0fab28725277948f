/*
 * Exports the service's SQLite database to a folder and imports one in its place. Export writes a
 * compacted copy to a temporary file and renames it when complete. Import first copies the given
 * file to a staged file beside the database and checks that copy, then leases the pool's linkers
 * so that no statement runs, closes them and lets Swap exchange the files. Swap keeps the old
 * database under a second name and puts it back if the new one does not open.
 */
#include "service/handlers/DatabaseMaintenance.h"

#include "service/DatabaseFile.h"
#include "service/DbSchema.h"
#include "service/ServiceLog.h"
#include "zorvik/db/DBLinkerPool.h"
#include "zorvik/base/TimeUtils.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

namespace Service {
namespace {

const char* const kLogName = "DatabaseMaintenance";

void Log(const std::string& text) { WriteLog(kLogName, text); }

// Reads errno, so it has to be called right after the system call that failed.
std::string SysError(const char* call, const std::string& path) {
    return std::string(call) + "(" + path + "): " + std::strerror(errno);
}

// "/data/x.db" gives "/data", "/x.db" gives "/", and a bare "x.db" gives ".", the current
// directory.
std::string DirectoryOf(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A missing file counts as empty, so false covers both cases.
bool NonEmptyFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

// A new empty file private to the service's user, named from pattern
// (ending in XXXXXX); "" when it cannot be made.
std::string MakeTempFile(const std::string& pattern) {
    // mkstemp writes the chosen name over the X's, so it needs a writable buffer that ends in a
    // null byte.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        Log(SysError("mkstemp", pattern));
        return "";
    }
    ::close(fd);
    return name.data();
}

bool Sync(const std::string& path, bool folder) {
    std::string error;
    if (DatabaseFile::Sync(path, folder, error)) return true;
    Log(error);
    return false;
}

// Runs one statement with at most one bound text; rows go to sink.
bool Run(sqlite3* db, const std::string& sql, const std::string* value,
         std::vector<std::string>* firstColumn = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        Log("sqlite3_prepare_v2(" + sql + "): " + sqlite3_errmsg(db));
        return false;
    }
    // SQLITE_TRANSIENT makes SQLite take its own copy of the text.
    if (value != nullptr) sqlite3_bind_text(stmt, 1, value->c_str(), -1, SQLITE_TRANSIENT);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        if (firstColumn != nullptr) {
            // An SQL NULL comes back as a null pointer and is stored as an empty string.
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            firstColumn->push_back(text ? reinterpret_cast<const char*>(text) : "");
        }
    // The message is read before the statement is finalized, because later calls on the connection
    // can replace it.
    if (rc != SQLITE_DONE) Log("sqlite3_step(" + sql + "): " + sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

// A consistent copy of source (opened read-only, so nothing of it changes)
// into the empty file target.
bool Snapshot(const std::string& source, const std::string& target) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(source.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    if (!ok) Log("sqlite3_open_v2(" + source + "): " + (db ? sqlite3_errmsg(db) : "out of memory"));
    // VACUUM INTO accepts an existing target only if it is empty, which a file fresh from
    // MakeTempFile is.
    ok = ok && Run(db, "VACUUM INTO ?", &target);
    // Also runs after a failed open, since SQLite can hand out a handle even then; closing a null
    // handle does nothing.
    sqlite3_close(db);
    return ok;
}

// SQLite ignores case in table names, so they are compared in lower case. The unsigned char keeps
// bytes above 127 from reaching tolower as negative numbers.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

std::string CDatabaseMaintenance::ExportFileName(const std::string& databasePath, const std::string& compactTime) {
    // Without a slash, rfind gives npos, and adding 1 wraps to 0, so the whole path is the name.
    // "/data/main.db" with the time T becomes "main_T.db"; a dot in first place is not taken for
    // an extension.
    std::string name = databasePath.substr(databasePath.rfind('/') + 1);
    std::string::size_type dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name + "_" + compactTime + ".db";
}

bool CDatabaseMaintenance::IsServiceDatabase(const std::string& path, std::string& why) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        why = "cannot be opened";
        sqlite3_close(db);
        return false;
    }
    std::vector<std::string> check, tables;
    // Opening does not yet read the file's content, so a file that is no database usually fails
    // here, at the first statement.
    bool ok = Run(db, "PRAGMA integrity_check", nullptr, &check) &&
              Run(db, "SELECT name FROM sqlite_master WHERE type = 'table'", nullptr, &tables);
    sqlite3_close(db);
    // A sound database yields the single row "ok"; otherwise the rows describe problems, and the
    // first goes into the reason.
    if (!ok || check.empty() || check[0] != "ok") {
        why = ok ? "integrity check: " + (check.empty() ? std::string() : check[0]) : "not a database";
        return false;
    }
    std::set<std::string> present;
    for (const std::string& table : tables) present.insert(Lower(table));
    // Each table of the schema must be present. Additional tables do not matter, and columns are
    // not compared.
    for (const DbTable& table : SchemaTables())
        if (present.count(Lower(table.name)) == 0) {
            why = "table " + table.name + " missing";
            return false;
        }
    return true;
}

CDatabaseMaintenance::Result CDatabaseMaintenance::Export(const std::string& folder, std::string* written) {
    std::string dir = folder;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // Trailing slashes are already cut, so "/backup/" is used as "/backup". The path must be
    // absolute, and a lone "/" is refused by its length.
    if (folder.size() < 2 || dir.empty() || dir[0] != '/' || !IsDirectory(dir)) return Result::BadFolder;
    const std::string database = pool_.GetDataSource();
    if (!pool_.AllOpen() || !IsRegularFile(database)) return Result::ExportFailed;
    const std::string name = ExportFileName(database, Zorvik::FormatDateTimeCompact());
    const std::string target = (dir == "/" ? "" : dir) + "/" + name;
    // The temporary file lies in the target folder because rename works only within one file
    // system. Readers of the target name see either the former file or the complete new one.
    const std::string temp = MakeTempFile((dir == "/" ? "" : dir) + "/." + name + ".XXXXXX");
    if (temp.empty()) return Result::ExportFailed;
    // The content is synced before the rename, so the final name does not appear ahead of its
    // data.
    bool ok = pool_.Execute("VACUUM INTO ?", {temp}) && Sync(temp, false);
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        Log(SysError("rename", temp + " -> " + target));
        ok = false;
    }
    if (!ok) {
        Log("Export failed: " + target);
        DatabaseFile::Remove(temp);
        return Result::ExportFailed;
    }
    // Syncing the folder makes the rename itself durable. The export is already in place, so the
    // result does not change the outcome.
    Sync(dir, true);
    if (written != nullptr) *written = target;
    return Result::Ok;
}

CDatabaseMaintenance::Result CDatabaseMaintenance::Import(const std::string& file) {
    // Two imports at once would each hold part of the pool and wait for the
    // rest.
    static std::mutex importing;
    std::lock_guard<std::mutex> hold(importing);
    if (file.size() < 2 || file[0] != '/' || !IsRegularFile(file)) return Result::BadImportFile;
    const std::string database = pool_.GetDataSource();
    // Made next to the database so that Swap can rename it into place on the same file system.
    const std::string staged = MakeTempFile(database + ".import-XXXXXX");
    if (staged.empty()) return Result::ImportFailed;
    std::string why;
    // The check runs on the staged copy and not on the given file, so what was checked is what
    // gets installed, even if the given file changes meanwhile.
    if (!Snapshot(file, staged) || !IsServiceDatabase(staged, why) || !Sync(staged, false)) {
        Log("Import refused: " + file + (why.empty() ? "" : ": " + why));
        DatabaseFile::Remove(staged);
        return Result::BadImportFile;
    }

    // Every usable linker held here: statements that are running end first,
    // and no new one starts on a linker while the file changes under it.
    std::vector<Zorvik::CDBLease> held;
    // Starting at 1, the loop asks for LinkerCount - 1 leases and stops at the first one that is
    // not granted.
    for (int i = 1; i < Zorvik::CDBLinkerPool::LinkerCount; ++i) {
        Zorvik::CDBLease linker = pool_.Lease();
        if (!linker) break;
        held.push_back(std::move(linker));
    }
    Result result = Result::ImportFailed;
    // One lease short means some linker may still be in use, so the files are left as they are.
    if (held.size() == static_cast<size_t>(Zorvik::CDBLinkerPool::LinkerCount - 1)) {
        pool_.CloseAll();
        result = Swap(database, staged);
    } else {
        Log("Import: the database stayed busy; nothing replaced");
    }
    // Once Swap has renamed the staged file, this name is gone; on the other paths the unused copy
    // is dropped here.
    DatabaseFile::Remove(staged);
    return result;  // the leases give the linkers back
}

// Linkers closed. Puts staged in place of database, keeping the old file
// under a second name until the new one is open.
CDatabaseMaintenance::Result CDatabaseMaintenance::Swap(const std::string& database, const std::string& staged) {
    const std::string backup = database + ".before-import";
    bool ok = true;
    if (NonEmptyFile(database + "-wal")) {
        // Something outside the pool still has the database open: its log
        // would be replayed into the new file.
        Log("Import: " + database + "-wal still in use; nothing replaced");
        ok = false;
    }
    if (ok) {
        ::unlink((database + "-shm").c_str());
        ::unlink(backup.c_str());
        // A hard link gives the old file a second name without copying. The database name keeps
        // existing throughout, and the rename below moves it to the new file while the backup name
        // still holds the old one.
        if (::link(database.c_str(), backup.c_str()) != 0) {
            Log(SysError("link", database + " -> " + backup));
            ok = false;
        }
    }
    if (ok && ::rename(staged.c_str(), database.c_str()) != 0) {
        Log(SysError("rename", staged + " -> " + database));
        ::unlink(backup.c_str());
        ok = false;
    }
    if (!ok) {
        // The old database is still in place, so the pool goes back to it before the failure is
        // reported.
        pool_.ConnectAll();
        return Result::ImportFailed;
    }
    Sync(DirectoryOf(database), true);
    // The backup is deleted only after the new database has opened, as until then it is the sole
    // way back.
    if (pool_.ConnectAll()) {
        ::unlink(backup.c_str());
        Log("Import: database replaced");
        return Result::Ok;
    }
    Log("Import: the new database would not open; the old one is back");
    // Linkers that did open must let go first. The -wal and -shm files left behind belong to the
    // new database and must not be applied to the old one, so they go before the old file returns.
    pool_.CloseAll();
    ::unlink((database + "-wal").c_str());
    ::unlink((database + "-shm").c_str());
    if (::rename(backup.c_str(), database.c_str()) != 0) Log(SysError("rename", backup + " -> " + database));
    Sync(DirectoryOf(database), true);
    pool_.ConnectAll();
    // Tells the caller that the exchange took place and was reversed, unlike ImportFailed, where
    // the database file was not replaced.
    return Result::ReconnectFailed;
}

}  // namespace Service
