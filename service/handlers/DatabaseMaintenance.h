#pragma once
// Export and import of the whole database while the service runs.
//
// An export writes a consistent snapshot of the open database (VACUUM INTO,
// never a copy of a file that a write-ahead log still belongs to) into a
// hidden file of the target folder and renames it into place, so a reader
// never sees half a file.
//
// An import first snapshots the named file into a staging file beside the
// database and checks it (a sound SQLite file with every table of the
// service); only then does it take every linker of the pool, close them,
// put the staging file in place of the database and reconnect. The old file
// is kept until the new one is open; when the new one cannot be opened the
// old one goes back, so the service is never left without a database.

#include <string>

namespace Zorvik {
class CDBLinkerPool;
}

namespace Service {

class CDatabaseMaintenance {
public:
    enum class Result {
        Ok,
        BadFolder,        // the export folder is not an existing absolute folder
        ExportFailed,     // no open database, or the snapshot could not be written
        BadImportFile,    // no such file, or not a database of this service
        ImportFailed,     // the database could not be replaced; the old one stays
        ReconnectFailed,  // the new file would not open; the old one is back
    };

    explicit CDatabaseMaintenance(Zorvik::CDBLinkerPool& pool) : pool_(pool) {}

    // Request actor. written: the file made.
    Result Export(const std::string& folder, std::string* written = nullptr);
    // Request actor. Blocks other statements for the moment of the swap;
    // waits for running ones to end (each up to the pool's wait limit).
    Result Import(const std::string& file);

    // "<database name>_<yyyymmddhhnnss>.db" for the database file path.
    static std::string ExportFileName(const std::string& databasePath, const std::string& compactTime);
    // Any thread. True when path is a sound SQLite file holding every table
    // of the service's schema; why says what is wrong otherwise.
    static bool IsServiceDatabase(const std::string& path, std::string& why);

private:
    Result Swap(const std::string& database, const std::string& staged);

    Zorvik::CDBLinkerPool& pool_;
};

}  // namespace Service
