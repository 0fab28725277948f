#pragma once
// Where a program keeps its settings, database, logs and reports.

#include <string>

namespace Platform {

// The folder of the running executable, ending in "/".
std::string ExecutableFolder();

// $MARLUNE_HOME when set and not empty, else ExecutableFolder(); always ends in "/".
std::string HomeFolder();

// HomeFolder() + relative.
std::string HomePath(const std::string& relative);

}  // namespace Platform
