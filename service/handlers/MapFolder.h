#pragma once
// The folder that holds the uploaded map pictures, "Map/" under the
// service's home folder. Every picture is a file directly inside it, named
// "<MapGUID>-<MapName>". Paths and names that come from outside are checked
// here so that no request reads, writes or deletes a file elsewhere.

#include <string>

namespace Service {

class MapFolder {
public:
    // folder: an absolute path, with or without the trailing "/".
    explicit MapFolder(const std::string& folder);
    // Any thread: the service's map folder (home folder + "Map/").
    static MapFolder OfService();

    // Ends in "/".
    const std::string& Path() const { return path_; }

    // Any thread. True when part may be part of a file name in the folder:
    // no "/", "\", ":" or NUL, and not "." or "..". Empty is allowed.
    static bool IsPlainNamePart(const std::string& part);
    // The picture file of an upload; both parts checked by the caller.
    std::string FilePathOf(const std::string& guid, const std::string& name) const;
    // Any thread. True when path is absolute and, once "." and ".." are
    // resolved, names an entry directly inside the folder.
    bool Holds(const std::string& path) const;
    // Any thread. Creates the folder with every missing parent; true when
    // it exists afterwards.
    bool Create() const;

private:
    std::string path_;
};

}  // namespace Service
