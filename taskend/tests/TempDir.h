#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace Taskend {

// A fresh folder of its own for one test, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "taskend_test_XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = std::filesystem::canonical(pattern);
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace Taskend
