#pragma once
// Where the service's own lasting diagnostics go: the log writer, under a
// name that is also the log file's name. Until the log writer is there (and
// in tests without one) entries go to standard error.

#include <functional>
#include <string>

namespace Service {

using LogSink = std::function<void(const std::string& name, const std::string& text)>;

// Start-up thread, before other threads run; an empty sink restores stderr.
void SetLogSink(LogSink sink);
// Any thread.
void WriteLog(const std::string& name, const std::string& text);

// Trace lines (the "CActor Thread ..." lines), buffered with the server's
// own (Zorvik::NetTrace): on standard output, or in the log files when the
// service runs under the system; on unless the settings turn them off. Any
// thread.
void SetTraceOn(bool on);
bool TraceOn();
void TraceLine(const std::string& text);

}  // namespace Service
