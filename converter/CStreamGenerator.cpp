#include "CStreamGenerator.h"

#include <cstdio>

namespace Convexa {

CStreamGenerator::CStreamGenerator(const StreamGenSettings& settings)
    : m_settings(settings), m_pattern(settings.width, settings.height, settings.sampleRate) {}

bool CStreamGenerator::Write(const std::string& fileName) {
    CStreamWriter writer(m_settings);
    auto draw = [this](int64_t index, uint8_t* y, uint8_t* u, uint8_t* v) {
        m_pattern.DrawPicture(index, m_settings.fps, y, u, v);
    };
    bool ok = writer.Open(fileName) && writer.WriteUntil(int64_t{m_settings.seconds} * 1000, draw) && writer.Close();
    if (!ok) std::fprintf(stderr, "streamgen: %s\n", writer.LastError().c_str());
    return ok;
}

}  // namespace Convexa
