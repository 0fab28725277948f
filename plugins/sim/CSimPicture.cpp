/*
 * Draws numbered test pictures and converts them to RGB. Draw works in three layers on the
 * caller's planes: the moving pattern, then a dark bar, then the captions, so the text ends up on
 * top. DrawRgb calls Draw at the picture's own size and scales the result, so both show the same
 * content for an index. A picture depends on its index and caption and changes no member.
 */
#include "plugins/sim/CSimPicture.h"

#include "plugins/sim/SimFont.h"

#include <algorithm>
#include <string>

namespace Plugins::Sim {
namespace {

uint8_t Clip(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

// A rate of zero or less becomes 25, so the bar's period in Draw is never zero.
CSimPicture::CSimPicture(int width, int height, int fps)
    : width_(width), height_(height), fps_(fps > 0 ? fps : 25), pattern_(width, height, 8000) {}

void CSimPicture::Draw(int64_t index, const SimCaption& caption, uint8_t* y, uint8_t* u, uint8_t* v) const {
    pattern_.DrawPicture(index, fps_, y, u, v);
    // A dark bar sweeping across the lower half once every three seconds.
    const int period = 3 * fps_;
    const int barWidth = std::max(2, width_ / 40);
    // The bar stays inside the row: at 352 wide and 25 fps it is 8 wide and the period is 75, so
    // index 74 gives 74 * 344 / 75 = 339, and 339 + 8 is below 352.
    const int barLeft = static_cast<int>((index % period) * (width_ - barWidth) / period);
    for (int row = height_ / 2; row < height_; ++row)
        std::fill(y + row * width_ + barLeft, y + row * width_ + barLeft + barWidth, uint8_t{16});
    // Captions on grey boxes: neutral chroma under the text keeps it readable.
    const int scale = std::max(1, height_ / 144);
    const int line = 10 * scale;
    const std::string counter = "#" + std::to_string(index);
    const std::string lines[] = {caption.title, caption.clock, counter};
    LumaPlane plane{y, width_, height_};
    int top = 2 * scale;
    for (const std::string& text : lines) {
        DrawText(plane, 2 * scale, top, text, scale);
        top += line;
    }
    DrawText(plane, 2 * scale, height_ - line, caption.state, scale);
    // Chroma has half the rows of luma. At height 288 the scale is 2, a line is 20 and top ends at
    // 4 + 3 * 20 = 64, so 32 chroma rows turn grey.
    const int chromaRows = (top + 1) / 2;
    for (int row = 0; row < chromaRows && row < height_ / 2; ++row) {
        std::fill(u + row * (width_ / 2), u + row * (width_ / 2) + width_ / 2, uint8_t{128});
        std::fill(v + row * (width_ / 2), v + row * (width_ / 2) + width_ / 2, uint8_t{128});
    }
    for (int row = (height_ - line) / 2; row < height_ / 2; ++row) {
        std::fill(u + row * (width_ / 2), u + row * (width_ / 2) + width_ / 2, uint8_t{128});
        std::fill(v + row * (width_ / 2), v + row * (width_ / 2) + width_ / 2, uint8_t{128});
    }
}

RgbImage CSimPicture::DrawRgb(int64_t index, const SimCaption& caption, int width, int height) const {
    std::vector<uint8_t> planes(static_cast<size_t>(width_) * height_ * 3 / 2);
    uint8_t* y = planes.data();
    uint8_t* u = y + width_ * height_;
    uint8_t* v = u + width_ * height_ / 4;
    Draw(index, caption, y, u, v);
    RgbImage image;
    image.width = std::max(1, width);
    image.height = std::max(1, height);
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 3);
    uint8_t* out = image.pixels.data();
    for (int row = 0; row < image.height; ++row) {
        const int sy = row * height_ / image.height;
        for (int col = 0; col < image.width; ++col) {
            const int sx = col * width_ / image.width;
            // BT.601 studio range to full-range RGB.
            const int c = 298 * (y[sy * width_ + sx] - 16);
            // Each chroma sample covers 2 x 2 luma pixels, hence the halved row, column and
            // stride; 128 means no colour.
            const int d = u[(sy / 2) * (width_ / 2) + sx / 2] - 128;
            const int e = v[(sy / 2) * (width_ / 2) + sx / 2] - 128;
            *out++ = Clip((c + 409 * e + 128) >> 8);
            *out++ = Clip((c - 100 * d - 208 * e + 128) >> 8);
            *out++ = Clip((c + 516 * d + 128) >> 8);
        }
    }
    return image;
}

}  // namespace Plugins::Sim
