#pragma once
// A small built-in 5 x 7 font for the captions of the test picture: digits,
// capital letters and a few signs (small letters print as capitals, other
// characters as "?"). It needs no font files, so captions look the same on
// the screen, in snapshots and in recordings.

#include <cstdint>
#include <string>

namespace Plugins::Sim {

struct LumaPlane {
    uint8_t* pixels;
    int width;
    int height;
};

// Width in pixels of text drawn at scale.
int TextWidth(const std::string& text, int scale);
// Draws text with its top left corner at (x, y), light on a dark box, into a
// luma plane; parts outside the plane are cut off.
void DrawText(const LumaPlane& plane, int x, int y, const std::string& text, int scale);

}  // namespace Plugins::Sim
