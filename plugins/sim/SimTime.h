#pragma once
// Local date-time texts of the simulated device.

#include <ctime>
#include <optional>
#include <string>

namespace Plugins::Sim {

// "yyyy-mm-dd hh:nn:ss"
std::string FormatTime(std::time_t when);
// "yyyymmddhhnnss"
std::string CompactTime(std::time_t when);
// Reads "yyyy-mm-dd hh:nn:ss" (also with "/" or one-digit fields) or
// "yyyymmddhhnnss"; empty when the text is neither.
std::optional<std::time_t> ParseTime(const std::string& text);

}  // namespace Plugins::Sim
