// Writes a whole recorded stream file of the test pattern and the test tone.
#pragma once

#include "converter/CStreamWriter.h"

#include <string>

namespace Convexa {

class CStreamGenerator {
public:
    explicit CStreamGenerator(const StreamGenSettings& settings);

    // Writes the whole file; false with a message on stderr on failure.
    bool Write(const std::string& fileName);

private:
    StreamGenSettings settings_;
    CTestPattern pattern_;
};

}  // namespace Convexa
