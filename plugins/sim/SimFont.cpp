/*
 * Draws caption text straight into the luma bytes of a picture from a table of bit patterns.
 * DrawText first paints a dark box as wide as TextWidth says, then looks up each character with
 * GlyphOf and paints one scale by scale square for each set bit. Box and squares both go through
 * Fill, which does the clipping, so the callers above it work with coordinates that may lie
 * outside the plane. The cell constants tie TextWidth and DrawText together and have to change
 * together.
 */
#include "plugins/sim/SimFont.h"

#include <cctype>

namespace Plugins::Sim {
namespace {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
// One blank column follows each glyph and separates it from the next.
constexpr int kCellWidth = kGlyphWidth + 1;
// One blank row above the glyph and one below, so 7 + 2 = 9 rows of box.
constexpr int kCellHeight = kGlyphHeight + 2;
// Ink and paper are luma values, where larger is lighter; ink has to stay well above paper for the
// caption to be readable.
constexpr uint8_t kInk = 235;
constexpr uint8_t kPaper = 16;

// rows runs from top to bottom and uses the low five bits of each byte. 0b10000 sets the leftmost
// pixel alone and 0b00001 the rightmost.
struct Glyph {
    char ch;
    uint8_t rows[kGlyphHeight];  // bit 4 is the leftmost column
};

// Letters are stored as capitals only, because GlyphOf raises its argument before it searches. The
// "?" entry must stay last: GlyphOf returns the last entry for a character it does not find, so
// new signs go in above it.
constexpr Glyph kGlyphs[] = {
    {' ', {0, 0, 0, 0, 0, 0, 0}},
    {'0', {0b01110, 0b10001, 0b10011, 0b10101, 0b11001, 0b10001, 0b01110}},
    {'1', {0b00100, 0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'2', {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b01000, 0b11111}},
    {'3', {0b11111, 0b00010, 0b00100, 0b00010, 0b00001, 0b10001, 0b01110}},
    {'4', {0b00010, 0b00110, 0b01010, 0b10010, 0b11111, 0b00010, 0b00010}},
    {'5', {0b11111, 0b10000, 0b11110, 0b00001, 0b00001, 0b10001, 0b01110}},
    {'6', {0b00110, 0b01000, 0b10000, 0b11110, 0b10001, 0b10001, 0b01110}},
    {'7', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b01000, 0b01000}},
    {'8', {0b01110, 0b10001, 0b10001, 0b01110, 0b10001, 0b10001, 0b01110}},
    {'9', {0b01110, 0b10001, 0b10001, 0b01111, 0b00001, 0b00010, 0b01100}},
    {'A', {0b01110, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
    {'B', {0b11110, 0b10001, 0b10001, 0b11110, 0b10001, 0b10001, 0b11110}},
    {'C', {0b01110, 0b10001, 0b10000, 0b10000, 0b10000, 0b10001, 0b01110}},
    {'D', {0b11100, 0b10010, 0b10001, 0b10001, 0b10001, 0b10010, 0b11100}},
    {'E', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b11111}},
    {'F', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b10000}},
    {'G', {0b01110, 0b10001, 0b10000, 0b10111, 0b10001, 0b10001, 0b01111}},
    {'H', {0b10001, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
    {'I', {0b01110, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'J', {0b00111, 0b00010, 0b00010, 0b00010, 0b00010, 0b10010, 0b01100}},
    {'K', {0b10001, 0b10010, 0b10100, 0b11000, 0b10100, 0b10010, 0b10001}},
    {'L', {0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b11111}},
    {'M', {0b10001, 0b11011, 0b10101, 0b10101, 0b10001, 0b10001, 0b10001}},
    {'N', {0b10001, 0b10001, 0b11001, 0b10101, 0b10011, 0b10001, 0b10001}},
    {'O', {0b01110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'P', {0b11110, 0b10001, 0b10001, 0b11110, 0b10000, 0b10000, 0b10000}},
    {'Q', {0b01110, 0b10001, 0b10001, 0b10001, 0b10101, 0b10010, 0b01101}},
    {'R', {0b11110, 0b10001, 0b10001, 0b11110, 0b10100, 0b10010, 0b10001}},
    {'S', {0b01111, 0b10000, 0b10000, 0b01110, 0b00001, 0b00001, 0b11110}},
    {'T', {0b11111, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100}},
    {'U', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'V', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01010, 0b00100}},
    {'W', {0b10001, 0b10001, 0b10001, 0b10101, 0b10101, 0b10101, 0b01010}},
    {'X', {0b10001, 0b10001, 0b01010, 0b00100, 0b01010, 0b10001, 0b10001}},
    {'Y', {0b10001, 0b10001, 0b10001, 0b01010, 0b00100, 0b00100, 0b00100}},
    {'Z', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b11111}},
    {':', {0b00000, 0b01100, 0b01100, 0b00000, 0b01100, 0b01100, 0b00000}},
    {'-', {0b00000, 0b00000, 0b00000, 0b11111, 0b00000, 0b00000, 0b00000}},
    {'.', {0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b01100}},
    {'#', {0b01010, 0b01010, 0b11111, 0b01010, 0b11111, 0b01010, 0b01010}},
    {'/', {0b00000, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b00000}},
    {'%', {0b11000, 0b11001, 0b00010, 0b00100, 0b01000, 0b10011, 0b00011}},
    {'+', {0b00000, 0b00100, 0b00100, 0b11111, 0b00100, 0b00100, 0b00000}},
    {'=', {0b00000, 0b00000, 0b11111, 0b00000, 0b11111, 0b00000, 0b00000}},
    {'_', {0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b11111}},
    {'[', {0b01110, 0b01000, 0b01000, 0b01000, 0b01000, 0b01000, 0b01110}},
    {']', {0b01110, 0b00010, 0b00010, 0b00010, 0b00010, 0b00010, 0b01110}},
    {'?', {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b00000, 0b00100}},
};

// The cast to unsigned char is needed because toupper is undefined for negative values, which
// bytes above 127 are where char is signed.
const Glyph& GlyphOf(char ch) {
    char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (const Glyph& glyph : kGlyphs)
        if (glyph.ch == upper) return glyph;
    return kGlyphs[sizeof kGlyphs / sizeof kGlyphs[0] - 1];
}

// Clips by moving the start to 0 while the end stays x + w, so the hidden part is cut and not
// shifted: x = -3 with w = 5 paints columns 0 and 1. Rows are found at row * width, so the plane
// must have no padding between rows.
void Fill(const LumaPlane& plane, int x, int y, int w, int h, uint8_t value) {
    for (int row = y < 0 ? 0 : y; row < y + h && row < plane.height; ++row)
        for (int col = x < 0 ? 0 : x; col < x + w && col < plane.width; ++col)
            plane.pixels[row * plane.width + col] = value;
}

}  // namespace

// The extra scale is the left margin; the right one is the blank column of the last cell. Three
// characters at scale 2 take 3 * 6 * 2 + 2 = 38 pixels. Length counts bytes, so a UTF-8 character
// of three bytes takes three cells.
int TextWidth(const std::string& text, int scale) { return static_cast<int>(text.size()) * kCellWidth * scale + scale; }

void DrawText(const LumaPlane& plane, int x, int y, const std::string& text, int scale) {
    if (text.empty() || scale < 1) return;
    // The box is painted first, since it would otherwise cover the glyphs.
    Fill(plane, x, y, TextWidth(text, scale), kCellHeight * scale, kPaper);
    // At x = 10 and scale 2 the cells of three characters start at 12, 24 and 36. The last glyph
    // ends before 46 and the box before 48, which leaves the same margin as on the left.
    int left = x + scale;
    for (char ch : text) {
        const Glyph& glyph = GlyphOf(ch);
        for (int row = 0; row < kGlyphHeight; ++row)
            for (int col = 0; col < kGlyphWidth; ++col)
                if (glyph.rows[row] & (1 << (kGlyphWidth - 1 - col)))
                    Fill(plane, left + col * scale, y + (row + 1) * scale, scale, scale, kInk);
        left += kCellWidth * scale;
    }
}

}  // namespace Plugins::Sim
