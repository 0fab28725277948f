#pragma once
// The widgets of the live view's PTZ, picture and cruise pages: the
// direction pad's picture, the preset box (numbered 1..128, the playing
// channel's names shown when it opens; setting a preset names it through
// the service), the picture sliders following the selected pane and the
// cruise grid of 16 routes. What reaches the pane goes through TPTZPanel;
// the window lays the widgets out and routes their signals here.
//
// GUI thread only.

#include <cstdint>

class QComboBox;
class QEvent;
class QLabel;
class QTableWidget;

namespace Client {

class TPictureSliders;
class TPTZPanel;
class TPublicInfo;
class TRTVContext;
class TRTVContextList;
struct TRealPlayDialogs;

// The pages' widgets that the handler reads and fills.
struct TRealPlayPageWidgets {
    QLabel* Pad = nullptr;
    QComboBox* Presets = nullptr;
    TPictureSliders* Sliders = nullptr;
    QTableWidget* Cruise = nullptr;
};

class TRealPlayControlPages {
public:
    static constexpr int kCruiseCount = 16;
    // Where the 默认 button puts every slider.
    static constexpr int kDefaultPosition = 60;

    // dialogs outlive the handler.
    TRealPlayControlPages(TPublicInfo& info, TRTVContextList& panes, TPTZPanel& ptz, TRealPlayDialogs& dialogs);

    // Takes the widgets and routes the sliders' changes to the pane. GUI thread.
    void SetWidgets(const TRealPlayPageWidgets& widgets);
    // Numbers the presets (none chosen) and names the cruise routes. GUI thread.
    void FillLists();

    // A mouse press or release on the pad: its picture and the turn; true
    // when the event was one of them. GUI thread.
    bool PadMouse(QEvent* event);
    // Opening the preset box shows the playing channel's preset names. GUI thread.
    void ShowPresetNames();
    // The preset buttons on the chosen preset, kind: 0 set, 1 delete, 2 go to. GUI thread.
    void PresetClick(int kind);
    // The 默认 button: every slider at the default position, sent to the pane. GUI thread.
    void DefaultPicture();
    // The sliders follow the selected pane while the picture page is shown. GUI thread.
    void SyncSliders(uint32_t now, bool picturePageShown);
    // The cruise page's buttons on the selected route. GUI thread.
    void CruiseCall();
    void CruiseConfig();

private:
    // Names preset n through the service, then sets it on the device.
    void SetPreset(TRTVContext& pane, int n);

    TPublicInfo& info_;
    TRTVContextList& panes_;
    TPTZPanel& ptz_;
    TRealPlayDialogs& dialogs_;
    TRealPlayPageWidgets widgets_;
};

}  // namespace Client
