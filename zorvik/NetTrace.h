#pragma once
// Trace lines of the TCP server and client on standard output. On by
// default; a program that runs unattended or measures speed turns them off.

#include <string_view>

namespace Zorvik::NetTrace {

// Any thread.
void SetOn(bool on);
bool IsOn();
// Writes `text` and a line end (unless it ends with one) when tracing is on.
void Line(std::string_view text);

}  // namespace Zorvik::NetTrace
