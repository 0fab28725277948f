#pragma once
// The simulated camera's picture: the converter's moving test pattern with a
// sweeping bar and captions (channel, the device's clock, the frame counter
// and what the channel is doing). One picture is drawn in planar 4:2:0 at
// the stream's size; the screen, snapshots and quick pictures scale it to
// RGB at the size they need; recordings encode the planes as they are.

#include "converter/CTestPattern.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Plugins::Sim {

struct SimCaption {
    std::string title;  // channel and recorder
    std::string clock;  // "yyyy-mm-dd hh:nn:ss"
    std::string state;  // what runs: recording, sound, PTZ position...
};

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // 3 bytes a pixel, rows without padding
};

class CSimPicture {
public:
    // width and height even.
    CSimPicture(int width, int height, int fps);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Fps() const { return fps_; }

    // Draws picture number index with its captions into planes of Width() x Height().
    void Draw(int64_t index, const SimCaption& caption, uint8_t* y, uint8_t* u, uint8_t* v) const;
    // The same picture as RGB scaled to width x height (nearest pixel).
    RgbImage DrawRgb(int64_t index, const SimCaption& caption, int width, int height) const;

private:
    int width_;
    int height_;
    int fps_;
    Convexa::CTestPattern pattern_;
};

}  // namespace Plugins::Sim
