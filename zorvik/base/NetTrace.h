#pragma once
// Trace lines of the TCP server, the client and the service's actors. On by
// default; a program that measures speed turns them off.
//
// Lines are gathered in a buffer and written out in chunks: when the buffer
// holds 64 KiB, and whenever Flush is called (the log writer does so every
// pass). They go to standard output unless a sink is set: a service run by
// the system sends them to its log files instead.

#include <functional>
#include <string_view>

namespace Zorvik::NetTrace {

using Sink = std::function<void(std::string_view chunk)>;

// Any thread.
void SetOn(bool on);
bool IsOn();
// Buffers `text` and a line end (unless it ends with one) when tracing is
// on; password values are masked.
void Line(std::string_view text);
// Writes out what is buffered.
void Flush();
// Where the chunks go; an empty sink: standard output. What is buffered is
// written out first, to where it was meant.
void SetSink(Sink sink);

}  // namespace Zorvik::NetTrace
