#pragma once
// Where the panes of a layout go, and where a pane puts its video window:
// plain arithmetic the pane list and the panes apply to their widgets.

#include <vector>

namespace Client {

struct TPaneRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TPaneRect&) const = default;
};

class TVODLayout {
public:
    static constexpr int kLayouts[10] = {1, 4, 6, 8, 9, 13, 16, 25, 33, 36};
    static bool IsLayout(int count);
    // Rectangles of panes 0..count-1 in a host panel width x height; empty
    // for a count that is no layout.
    static std::vector<TPaneRect> Rects(int count, int width, int height);
    // The video window inside a pane (outer size, tag-bar height, border)
    // for aspect mode 0 fill, 1 4:3, 2 16:9.
    static TPaneRect VideoRect(int aspect, int outerWidth, int outerHeight, int tagHeight, int border);
    // Zoomed video size for slider position p.
    static TPaneRect ZoomRect(int position, int outerWidth, int outerHeight, int tagHeight);
    // Keeps a zoomed window's corner so that it still covers the pane.
    static void ClampZoom(TPaneRect& rect, int outerWidth, int outerHeight, int tagHeight);
    // Layout number of the setting RePlay_FormMode.
    static int FormModeLayout(int formMode);
};

}  // namespace Client
