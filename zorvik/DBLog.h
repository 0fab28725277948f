#pragma once
// Where the database code writes its lasting diagnostics. One place, so that
// these lines can move to the service's log writer without touching callers.

#include <cstdio>
#include <string>

namespace Zorvik {

// name: the log's name (the class that writes), text: the entry.
inline void DBLog(const std::string& name, const std::string& text)
{
    std::fprintf(stderr, "[%s] %s\n", name.c_str(), text.c_str());
}

}  // namespace Zorvik
