#pragma once
// File steps shared by the database's set-up, compaction, export and import.

#include <string>

namespace Service::DatabaseFile {

// Flushes a file, or a folder's entries, to the disk. On failure error names
// the call that failed. Any thread.
bool Sync(const std::string& path, bool folder, std::string& error);

// Removes a database file with its journal files. Any thread.
void Remove(const std::string& path);

}  // namespace Service::DatabaseFile
