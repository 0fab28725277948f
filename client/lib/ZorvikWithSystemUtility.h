#pragma once
// Starting the client at log-on: an XDG autostart entry
// ($XDG_CONFIG_HOME, else ~/.config, then autostart/<Name>.desktop).

#include <string>

namespace Client::Lib {

// Writes the entry that starts command (the program's full path) at log-on.
// False when the folder or the file could not be written, or name is not a
// plain file name.
bool AddAutoRun(const std::string& name, const std::string& command);
// Deletes the entry; false when there was none.
bool RemoveAutoRun(const std::string& name);
// Where the entry of name lives; empty when name is not a plain file name.
std::string AutoRunPath(const std::string& name);

}  // namespace Client::Lib
