#include "testsupport/Programs.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace Marlune::Test {

std::string ProgramFolder() {
    const char* bin = std::getenv("MARLUNE_BIN");
    return bin != nullptr && *bin != '\0' ? bin : MARLUNE_BUILD_BIN;
}

std::string ProgramPath(const std::string& name) {
    const std::string folder = ProgramFolder();
    const std::string path = folder + "/" + name;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        std::cerr << "test support: " << name << " not found in " << folder
                  << ": build it (cmake --build build) or set MARLUNE_BIN to the folder that holds it\n";
    return path;
}

}  // namespace Marlune::Test
