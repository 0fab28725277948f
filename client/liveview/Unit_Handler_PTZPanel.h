#pragma once
// What the PTZ, picture and cruise pages of the live-view window do to the
// selected pane: the direction pad (eight 45-degree sectors of a ring and a
// centre that toggles auto scan), the lens buttons, presets, the picture and
// volume sliders and the cruise routes. Every action needs a playing pane.
//
// GUI thread only.

#include <functional>

namespace Client {

class TPublicInfo;
class TRTVContext;

class TPTZPanel {
public:
    static constexpr int kPadCentre = -1;
    static constexpr int kPadOutside = -2;
    static constexpr int kPresetCount = 128;

    TPTZPanel(TPublicInfo& info, std::function<TRTVContext*()> selectedPane);

    // The pad's answer for a press at (x, y) of its 120 x 120 picture:
    // kPadOutside, kPadCentre or a turn code 0..7.
    static int PadSector(int x, int y);

    void PadPress(int x, int y);
    void PadRelease();
    // kind: 0 zoom in ... 5 iris close.
    void LensPress(int kind);
    void LensRelease(int kind);
    // kind: 0 set, 1 delete, 2 go to; n from 1.
    void Preset(int kind, int n);
    void PictureRelease(int bright, int contrast, int saturation, int hue);
    void VolumeRelease(int volume);
    // row: the cruise grid's current row, negative when none.
    void CruiseCall(int row);
    void CruiseStop();

    int Speed = 5;
    int PadDirection = -1;
    bool SliderDragging = false;

private:
    TRTVContext* PlayingPane();

    TPublicInfo& info_;
    std::function<TRTVContext*()> selectedPane_;
};

}  // namespace Client
