/*
 * Keeps the folder path in one normal form, joins picture paths to it, and judges other paths by
 * their text alone after the same normalisation, so the constructor and Holds must stay in step.
 */
#include "service/handlers/MapFolder.h"

#include "platform/HomeFolder.h"

#include <filesystem>
#include <system_error>

namespace Service {

namespace fs = std::filesystem;

MapFolder::MapFolder(const std::string& folder) : path_(fs::path(folder).lexically_normal().string()) {
    if (path_.empty() || path_.back() != '/') path_ += '/';
}

MapFolder MapFolder::OfService() { return MapFolder(Platform::HomePath("Map/")); }

bool MapFolder::IsPlainNamePart(const std::string& part) {
    if (part == "." || part == "..") return false;
    // The explicit length 4 keeps the NUL in the set; without it the string would end after the
    // colon.
    return part.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}

std::string MapFolder::FilePathOf(const std::string& guid, const std::string& name) const {
    return path_ + guid + "-" + name;
}

bool MapFolder::Holds(const std::string& path) const {
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    fs::path file(path);
    if (!file.is_absolute()) return false;
    file = file.lexically_normal();
    if (!file.has_filename()) return false;
    std::string name = file.filename().string();
    if (name == "." || name == "..") return false;
    // For the folder /srv/Map/, the path /srv/Map/x/../a.png becomes /srv/Map/a.png and matches,
    // while /srv/Map/x/a.png does not.
    return file.parent_path().string() + "/" == path_;
}

bool MapFolder::Create() const {
    std::error_code error;
    fs::create_directories(path_, error);
    // create_directories returns false for a folder that already exists, so the directory test
    // decides the result.
    return fs::is_directory(path_, error);
}

}  // namespace Service
