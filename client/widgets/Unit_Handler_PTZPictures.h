#pragma once
// What the PTZ pages of the live-view and the map windows show alike: the
// direction pad's picture and the six lens buttons, in command order.
//
// GUI thread only.

#include <QPixmap>

namespace Client {

class TPTZPictures {
public:
    // The pad lights nothing, its centre or one turn code (0 up ... 7 down-right).
    static constexpr int kPadNone = -2;
    static constexpr int kPadCentre = -1;
    static constexpr int kLensCount = 6;

    struct TLens {
        const char* name;   // object name
        const char* hint;   // "调焦", "聚焦", "光圈"
        const char* label;  // "+" for zoom in, focus near and iris open
    };

    // The 120 x 120 pad with its eight direction arrows, lit as asked.
    static QPixmap Pad(int lit);
    // What a press at (x, y) of the pad's picture hits: kPadNone off the
    // ring, kPadCentre inside it, else the turn code of its 45-degree sector.
    static int Sector(int x, int y);
    // The lens button that sends PTZ control kind (0 zoom in ... 5 iris close).
    static const TLens& Lens(int kind);
};

}  // namespace Client
