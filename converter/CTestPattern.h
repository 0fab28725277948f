// Moving test pictures (colour bars, a gradient and a travelling box) and a
// test tone, so generated recordings have motion and sound to encode.
#pragma once

#include <cstdint>
#include <vector>

namespace Convexa {

class CTestPattern {
public:
    CTestPattern(int width, int height, int sampleRate);

    // Planar 4:2:0 planes of picture number index, each row exactly width bytes.
    void DrawPicture(int64_t index, int fps, uint8_t* y, uint8_t* u, uint8_t* v) const;
    // count 16-bit samples of the tone starting at sample number first.
    void FillTone(int64_t first, int count, int16_t* samples) const;

private:
    int width_;
    int height_;
    int sampleRate_;
};

}  // namespace Convexa
