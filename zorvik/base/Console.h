#pragma once
// Trace lines on standard output (console mode).

#include <string>

namespace Zorvik {

// Writes text and a line feed in one piece and flushes. Any thread.
void PrintLine(const std::string& text);

}  // namespace Zorvik
