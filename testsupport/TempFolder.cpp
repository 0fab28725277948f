#include "testsupport/TempFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace Marlune::Test {

namespace {

// Set before main by a static initializer and only read afterwards.
TempFolder::KeepWhen keepWhen = nullptr;

}  // namespace

TempFolder::TempFolder(const std::string& prefix) {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) throw std::runtime_error("temp_directory_path: " + error.message());
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
    // A test comparing against paths a program reports (/proc/<pid>/exe, for
    // one) needs the folder as the kernel names it.
    path_ = std::filesystem::canonical(pattern, error).string();
    if (error) path_ = pattern;
}

TempFolder::~TempFolder() {
    if (keep_ || (keepWhen != nullptr && keepWhen())) {
        std::fprintf(stderr, "kept the test folder %s\n", path_.c_str());
        return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempFolder::SetKeepWhen(KeepWhen when) { keepWhen = when; }

}  // namespace Marlune::Test
