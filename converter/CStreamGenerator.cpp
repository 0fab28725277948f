/*
 * Draws the test pattern into a CStreamWriter that lives for one Write call, and leaves the tone
 * to that writer.
 */
#include "converter/CStreamGenerator.h"

#include <cstdio>

namespace Convexa {

CStreamGenerator::CStreamGenerator(const StreamGenSettings& settings)
    : settings_(settings), pattern_(settings.width, settings.height, settings.sampleRate) {}

bool CStreamGenerator::Write(const std::string& fileName) {
    CStreamWriter writer(settings_);
    auto draw = [this](int64_t index, uint8_t* y, uint8_t* u, uint8_t* v) {
        pattern_.DrawPicture(index, settings_.fps, y, u, v);
    };
    // A failed step skips the rest, and the writer's destructor then closes a file left open.
    bool ok = writer.Open(fileName) && writer.WriteUntil(int64_t{settings_.seconds} * 1000, draw) && writer.Close();
    if (!ok) std::fprintf(stderr, "streamgen: %s\n", writer.LastError().c_str());
    return ok;
}

}  // namespace Convexa
