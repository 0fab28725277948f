/*
 * Computes each picture from its number and each sample from its position, with no state that
 * changes between calls. The same index therefore gives the same result, and pictures or tone
 * blocks made separately join without a jump.
 */
#include "converter/CTestPattern.h"

#include <cmath>

namespace Convexa {

namespace {

struct Yuv {
    uint8_t y, u, v;
};

// White, yellow, cyan, green, magenta, red, blue, black.
constexpr Yuv kBars[8] = {{235, 128, 128}, {210, 16, 146}, {170, 166, 16}, {145, 54, 34},
                          {106, 202, 222}, {81, 90, 240},  {41, 240, 110}, {16, 128, 128}};

}  // namespace

CTestPattern::CTestPattern(int width, int height, int sampleRate)
    : width_(width), height_(height), sampleRate_(sampleRate) {}

void CTestPattern::DrawPicture(int64_t index, int fps, uint8_t* y, uint8_t* u, uint8_t* v) const {
    const int w = width_;
    const int h = height_;
    // The pattern moves left by 4 pixels a picture; at width 352 a bar is 44 wide, so picture 11
    // starts with the second bar.
    const int shift = static_cast<int>(index * 4);
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            uint8_t value;
            if (row < h / 2)
                value = kBars[((col + shift) * 8 / w) % 8].y;
            else
                value = static_cast<uint8_t>(16 + ((col + row + shift) % 220));
            y[row * w + col] = value;
        }
    }
    for (int row = 0; row < h / 2; ++row) {
        for (int col = 0; col < w / 2; ++col) {
            bool bars = row < h / 4;
            // One chroma sample covers two luma columns, hence col * 2 to stay under the same bar.
            const Yuv& bar = kBars[((col * 2 + shift) * 8 / w) % 8];
            u[row * (w / 2) + col] = bars ? bar.u : static_cast<uint8_t>(128 + (col % 32) - 16);
            v[row * (w / 2) + col] = bars ? bar.v : static_cast<uint8_t>(128 + (row % 32) - 16);
        }
    }
    // A box crossing the picture once every two seconds.
    const int box = h / 6;
    const int period = 2 * (fps > 0 ? fps : 25);
    // At 352 x 288 and 25 fps the box is 48 wide and left runs from 0 to 297 over 50 pictures.
    const int left = static_cast<int>((index % period) * (w - box) / period);
    const int top = h / 2 + (h / 2 - box) / 2;
    for (int row = top; row < top + box; ++row)
        for (int col = left; col < left + box; ++col) y[row * w + col] = 235;
}

// A 1000 Hz sine; at 8000 Hz a cycle takes 8 samples, starting 0, 8485, 12000.
void CTestPattern::FillTone(int64_t first, int count, int16_t* samples) const {
    constexpr double kPi = 3.14159265358979323846;
    for (int i = 0; i < count; ++i) {
        double t = static_cast<double>(first + i) / sampleRate_;
        samples[i] = static_cast<int16_t>(12000.0 * std::sin(2.0 * kPi * 1000.0 * t));
    }
}

}  // namespace Convexa
