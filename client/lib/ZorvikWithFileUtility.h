#pragma once
// File size and the rounded-up division used to cut files into segments.

#include <cstdint>
#include <string>

namespace Client::Lib {

// Size in bytes of the first regular file matching Path (shell wildcards
// allowed); -1 when nothing matches.
int64_t FileSizeOf(const std::string& path);

// A / B rounded up for positive values.
int64_t DivCeil(int64_t a, int64_t b);

}  // namespace Client::Lib
