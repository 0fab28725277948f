#pragma once
// A journal of every call into the plug-in, for tests: one line
// "SIM <export> <detail>" appended to the file named by $KOVI_SIM_LOG, when set.

#include <string>

namespace Plugins::Sim {

void Journal(const std::string& line);
// "name=value" of every field of record 1 of a message body, passwords hidden.
std::string JournalFields(const std::string& body);

}  // namespace Plugins::Sim
