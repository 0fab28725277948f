/*
 * Computes where panes lie in their host and where the video window sits in a pane, in whole
 * pixels. For Rects, CellsOf describes a layout as cells of a square grid, GridOf gives the cells
 * per side, and the cells are then scaled to the host; their order is the order of the panes. The
 * other functions serve a single pane or a setting. No state is kept and no widget touched.
 */
#include "client/playback/Unit_VOD_Layout.h"

#include <algorithm>

namespace Client {

bool TVODLayout::IsLayout(int count) {
    return std::find(std::begin(kLayouts), std::end(kLayouts), count) != std::end(kLayouts);
}

namespace {

// Position and span are in grid cells, while extraHeight is in pixels and is added after scaling.
struct Cell {
    int col, row, cols = 1, rows = 1, extraHeight = 0;
};

std::vector<Cell> RowByRow(int grid, int count, int lastRowExtra) {
    std::vector<Cell> cells;
    for (int i = 0; i < count; ++i) {
        // In a grid of 4, pane 13 falls in row 3, column 1; row 3 is the last, so it also gets
        // lastRowExtra.
        int row = i / grid;
        cells.push_back({i % grid, row, 1, 1, row == grid - 1 ? lastRowExtra : 0});
    }
    return cells;
}

// Has to agree with CellsOf, whose columns and rows must fit this grid. The default serves 33 and
// 36; Rects turns away counts that are no layout before asking.
int GridOf(int count) {
    switch (count) {
        case 1:
            return 1;
        case 4:
            return 2;
        case 6:
        case 9:
            return 3;
        case 8:
        case 13:
        case 16:
            return 4;
        case 25:
            return 5;
        default:
            return 6;
    }
}

std::vector<Cell> CellsOf(int count) {
    switch (count) {
        case 1:
            return {{0, 0}};
        case 4:
            return RowByRow(2, 4, 0);
        case 6:
            // The large pane covers 4 cells and the five small ones 5, which fills the 3 x 3 grid.
            return {{0, 0, 2, 2}, {2, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
        case 8:
            return {{0, 0, 3, 3},    {3, 0},          {3, 1},          {3, 2},
                    {0, 3, 1, 1, 1}, {1, 3, 1, 1, 1}, {2, 3, 1, 1, 1}, {3, 3, 1, 1, 1}};
        case 9:
            return RowByRow(3, 9, 0);
        case 13:
            return {{0, 0}, {1, 0}, {2, 0},          {3, 0},          {0, 1},          {1, 1, 2, 2},   {3, 1},
                    {0, 2}, {3, 2}, {0, 3, 1, 1, 1}, {1, 3, 1, 1, 1}, {2, 3, 1, 1, 1}, {3, 3, 1, 1, 1}};
        case 16:
            return RowByRow(4, 16, 1);
        case 25:
            return RowByRow(5, 25, 0);
        // One double-size pane sits in the middle of a 6 x 6 grid: 12 panes above, 9 in the two
        // middle rows and 12 below make 33.
        case 33: {
            std::vector<Cell> cells;
            for (int c = 0; c < 6; ++c) cells.push_back({c, 0});
            for (int c = 0; c < 6; ++c) cells.push_back({c, 1});
            cells.insert(cells.end(), {{0, 2}, {1, 2}, {2, 2, 2, 2}, {4, 2}, {5, 2}, {0, 3}, {1, 3}, {4, 3}, {5, 3}});
            for (int c = 0; c < 6; ++c) cells.push_back({c, 4});
            for (int c = 0; c < 6; ++c) cells.push_back({c, 5, 1, 1, 4});
            return cells;
        }
        case 36:
            return RowByRow(6, 36, 4);
        default:
            return {};
    }
}

}  // namespace

std::vector<TPaneRect> TVODLayout::Rects(int count, int width, int height) {
    std::vector<TPaneRect> rects;
    if (!IsLayout(count)) return rects;
    if (count == 1) return {{0, 0, width, height}};
    int grid = GridOf(count);
    // The division drops the remainder: a width of 1000 over 6 columns gives 166 each and leaves 4
    // pixels uncovered at the right.
    int w = width / grid, h = height / grid;
    for (const Cell& cell : CellsOf(count))
        rects.push_back({cell.col * w, cell.row * h, cell.cols * w, cell.rows * h + cell.extraHeight});
    return rects;
}

TPaneRect TVODLayout::VideoRect(int aspect, int outerWidth, int outerHeight, int tagHeight, int border) {
    int innerW = outerWidth - 2 * border;
    int innerH = outerHeight - tagHeight - 2 * border;
    // A pane smaller than its borders and tag bar would give negative sizes, so they stop at 0.
    if (aspect != 1 && aspect != 2) return {0, 0, std::max(innerW, 0), std::max(innerH, 0)};
    int a = aspect == 1 ? 4 : 16, b = aspect == 1 ? 3 : 9;
    TPaneRect rect;
    // Compares the proportions by cross-multiplying, without rounding. At 4:3 an inner area of 400
    // x 400 gives 1600 > 1200, so the width stays and the height becomes 300; 600 x 300 gives 1200
    // against 1800, so the height stays and the width becomes 400.
    if (innerH * a > innerW * b) {
        rect.Width = innerW;
        rect.Height = innerW * b / a;
        rect.Left = border;
        rect.Top = tagHeight + (outerHeight - tagHeight - rect.Height) / 2;
    } else {
        rect.Height = innerH;
        rect.Width = innerH * a / b;
        rect.Left = (outerWidth - rect.Width) / 2;
        rect.Top = border + tagHeight;
    }
    return rect;
}

TPaneRect TVODLayout::ZoomRect(int position, int outerWidth, int outerHeight, int tagHeight) {
    // Position 0 is about the pane's size, 1 one and a half times, 2 double. Halving comes first,
    // so a width of 401 gives 400 at position 0.
    return {0, 0, outerWidth / 2 * (position + 2), (outerHeight - tagHeight) / 2 * (position + 2)};
}

void TVODLayout::ClampZoom(TPaneRect& rect, int outerWidth, int outerHeight, int tagHeight) {
    // The inner bound keeps the right edge from coming inside the pane, the outer one the left
    // edge. For an 800 wide video in a 400 wide pane, -500 becomes -400 and 50 becomes 0.
    rect.Left = std::min(0, std::max(rect.Left, outerWidth - rect.Width));
    rect.Top = std::min(0, std::max(rect.Top, outerHeight - tagHeight - rect.Height));
}

int TVODLayout::FormModeLayout(int formMode) {
    static const int layouts[] = {1, 4, 6, 8, 9, 13, 16};
    // The upper bound must follow the table's length; a setting outside it gives the layout of 4.
    return formMode >= 0 && formMode <= 6 ? layouts[formMode] : 4;
}

}  // namespace Client
