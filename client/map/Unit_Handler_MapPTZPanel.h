#pragma once
// What the map window's control panel does to the selected pane: the
// direction pad (eight 45-degree sectors of a ring; its centre does
// nothing), the lens buttons, the 128 presets, the picture and volume
// sliders, the 16 cruise routes and the window's hot keys (arrows turn
// while held, one start and one stop whatever the key repeat sends; Alt+C
// stops, Alt+P snaps, Alt+Q listens, Alt+V records). Every action needs a
// playing pane.
//
// GUI thread only.

#include "client/widgets/Unit_Handler_HeldKeys.h"

#include <Qt>

#include <cstdint>

class QComboBox;
class QKeyEvent;
class QLabel;
class QSlider;
class QTableWidget;

namespace Client {

class TPublicInfo;
class TPictureSliders;
class TRTVContextList_Map;
class TRTVContext_Map;
struct TMapPrompts;

// The panel's widgets that the handler reads and fills.
struct TMapPTZWidgets {
    QLabel* Pad = nullptr;
    QComboBox* Presets = nullptr;
    TPictureSliders* Sliders = nullptr;
    QSlider* Volume = nullptr;
    QTableWidget* Cruise = nullptr;
};

class TMapPTZPanel {
public:
    static constexpr int kPadNone = -1;
    static constexpr int kPresetCount = 128;
    static constexpr int kCruiseCount = 16;
    static constexpr const char* kChoosePreset = "请选择一个预置点";

    TMapPTZPanel(TPublicInfo& info, TMapPrompts& prompts, TRTVContextList_Map& panes);

    void SetWidgets(const TMapPTZWidgets& widgets) { widgets_ = widgets; }
    // Numbers the presets and names the cruise routes (the first showing).
    void FillLists();

    // The direction of a press on the 120 x 120 pad; kPadNone off its ring.
    static int PadDirectionAt(int x, int y);
    void PadPress(int x, int y);
    void PadRelease();
    // kind: a lens button of TPTZPictures.
    void LensPress(int kind);
    void LensRelease(int kind);

    // The preset list shows the selected channel's preset names.
    void PresetDropDown();
    void PresetAdd();
    void PresetDelete();
    void PresetGoto();

    void SliderPress() { SliderDragging = true; }
    void PictureSliderRelease();
    void SoundSliderRelease();
    void SetDefaultPicture();
    // The sliders follow the selected pane while the picture page is shown.
    void RefreshSliders(uint32_t now, bool picturePageShown);

    void CruiseStart();
    void CruiseStop();
    void CruiseSettings();

    // True when the key was the window's.
    bool KeyDown(int key, Qt::KeyboardModifiers modifiers);
    bool KeyUp(int key);
    // A key event seen before the focused widget; nothing while hot keys
    // are off. A held key acts once, on its first press; an arrow's turn
    // stops when the key is let go. True when the key is the window's.
    bool HotKey(QKeyEvent* key);
    // The holds of the keys HotKey saw (tests settle their releases).
    THeldKeys& Held() { return held_; }

    int Speed = 5;
    int PadDirection = kPadNone;
    bool SliderDragging = false;

private:
    // The chosen preset's number, or 0 with a note when none is chosen.
    int ChosenPreset();
    void SendPreset(int kind);

    TPublicInfo& info_;
    TMapPrompts& prompts_;
    TRTVContextList_Map& panes_;
    TMapPTZWidgets widgets_;
    THeldKeys held_;
};

}  // namespace Client
