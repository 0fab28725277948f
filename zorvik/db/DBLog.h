#pragma once
// Where the database code writes its lasting diagnostics: the service's log
// writer once one is attached, standard error before that (and in tests).

#include <string>

namespace Zorvik {

class CLog;

// Start-up thread: attach the log writer (null detaches it). The writer must
// outlive every database statement.
void SetDBLog(CLog* log);

// Any thread. name: the log's name (the class that writes), text: the entry.
void DBLog(const std::string& name, const std::string& text);

}  // namespace Zorvik
