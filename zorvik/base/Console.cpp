/*
 * Joins text and line feed first, so concurrent lines do not mix.
 */
#include "zorvik/base/Console.h"

#include <cstdio>

namespace Zorvik {

void PrintLine(const std::string& text) {
    std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

}  // namespace Zorvik
