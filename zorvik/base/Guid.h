#pragma once
// New identifiers for the rows the service makes.

#include <string>

namespace Zorvik {

// A new identifier from 128 random bits, as
// "{%08X-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X}" (38 characters, upper
// case except the third group); "" when no random bits can be had. Any thread.
std::string NewGuidString();

}  // namespace Zorvik
