#pragma once

#include <string_view>

namespace Taskend {

// Folds a to z to A to Z and leaves every other byte as it is, so that
// names compare alike under any locale.
bool EqualsAsciiNoCase(std::string_view a, std::string_view b);

// The text after the last "/" of a reported name (the whole name without one).
std::string_view FileNamePart(std::string_view reportedName);

// True when the file-name part or the whole reported name equals `name`.
// An empty reported name (a kernel thread, a dead process) or an empty
// `name` matches nothing.
bool NameMatches(std::string_view reportedName, std::string_view name);

}  // namespace Taskend
