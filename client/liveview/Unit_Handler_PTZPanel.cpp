/*
 * Turns presses and releases on the control pages into calls on the Play object of the pane that
 * is playing. PlayingPane asks the selectedPane callback afresh in each handler instead of keeping
 * a pointer, and without a playing pane no command goes out. Turns and lens movements are pairs of
 * calls, 0 on the press and 1 on the release, with PadDirection carrying the turn code between the
 * two.
 */
#include "client/liveview/Unit_Handler_PTZPanel.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/liveview/Unit_Handler_RTVContext.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"
#include "client/widgets/Unit_Handler_PTZPictures.h"

#include <utility>

namespace Client {

TPTZPanel::TPTZPanel(TPublicInfo& info, std::function<TRTVContext*()> selectedPane)
    : info_(info), selectedPane_(std::move(selectedPane)) {}

// PadSector hands on the picture's answer unchanged and PadPress compares it with the panel's own
// constants, so both sets must have equal values.
static_assert(TPTZPanel::kPadCentre == TPTZPictures::kPadCentre && TPTZPanel::kPadOutside == TPTZPictures::kPadNone);

int TPTZPanel::PadSector(int x, int y) { return TPTZPictures::Sector(x, y); }

TRTVContext* TPTZPanel::PlayingPane() {
    TRTVContext* pane = selectedPane_ ? selectedPane_() : nullptr;
    return pane && pane->Play->Playing ? pane : nullptr;
}

void TPTZPanel::PadPress(int x, int y) {
    int sector = PadSector(x, y);
    if (sector == kPadOutside) return;
    TRTVContext* pane = PlayingPane();
    if (sector == kPadCentre) {
        // Passes 1 while a scan runs and 0 otherwise, which makes the same press start and stop
        // it.
        if (pane) pane->Play->PTZScan(pane->Play->AutoScan ? 1 : 0, Speed);
        return;
    }
    PadDirection = sector;
    if (pane && pane->Can(TCompetenceList::PTZ)) pane->Play->PTZTurn(sector, 0, Speed);
}

void TPTZPanel::PadRelease() {
    TRTVContext* pane = PlayingPane();
    // -1 means no turn is under way: a press on the centre returns before PadDirection is stored,
    // so its code cannot be taken for one.
    if (PadDirection == -1 || !pane) return;
    pane->Play->PTZTurn(PadDirection, 1, Speed);
    PadDirection = -1;
}

void TPTZPanel::LensPress(int kind) {
    if (TRTVContext* pane = PlayingPane()) pane->Play->PTZControl(kind, 0, Speed);
}

void TPTZPanel::LensRelease(int kind) {
    if (TRTVContext* pane = PlayingPane()) pane->Play->PTZControl(kind, 1, Speed);
}

void TPTZPanel::Preset(int kind, int n) {
    if (n < 1 || n > kPresetCount) {
        Lib::ShowMsnMessage("请选择一个预置点", 2);
        return;
    }
    if (TRTVContext* pane = PlayingPane()) pane->Play->PTZPreset(kind, n, Speed);
}

void TPTZPanel::PictureRelease(int bright, int contrast, int saturation, int hue) {
    SliderDragging = false;
    TRTVContext* pane = PlayingPane();
    if (pane && pane->Can(TCompetenceList::VideoParam)) pane->Play->SetVideoEffect(bright, contrast, saturation, hue);
}

void TPTZPanel::VolumeRelease(int volume) {
    SliderDragging = false;
    if (TRTVContext* pane = PlayingPane()) pane->Play->SetSoundVolume(volume);
}

void TPTZPanel::CruiseCall(int row) {
    TRTVContext* pane = PlayingPane();
    // Grid rows count from 0 and routes from 1, so row 0 calls route 1.
    if (row >= 0 && pane) pane->Play->PTZCruise(1, row + 1, 0, 0, 0, 0);
}

void TPTZPanel::CruiseStop() {
    if (TRTVContext* pane = PlayingPane()) pane->Play->PTZCruise(0, 0, 0, 0, 0, 0);
}

}  // namespace Client
