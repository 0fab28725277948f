/*
 * Ties the preset box, direction pad, picture sliders and cruise grid to the live panes. User
 * input goes from the widgets to ptz_, with a dialog asked first when a preset is set; cruise
 * configuration goes to its dialog alone. In the other direction, preset names and the selected
 * pane's picture are brought back into the widgets. SetWidgets must come first because the widget
 * pointers start out null, then FillLists, since the preset code rewrites entries that already
 * exist.
 */
#include "client/liveview/Unit_Handler_RealPlayControlPages.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"
#include "client/liveview/Unit_Handler_PTZPanel.h"
#include "client/liveview/Unit_Handler_RTVContext.h"
#include "client/liveview/Unit_Handler_RTVContextList.h"
#include "client/liveview/Unit_Handler_RealPlayDialogs.h"
#include "client/widgets/Unit_Handler_PTZPictures.h"
#include "client/widgets/Unit_Handler_PictureSliders.h"

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTableWidget>

#include <algorithm>

namespace Client {

TRealPlayControlPages::TRealPlayControlPages(TPublicInfo& info, TRTVContextList& panes, TPTZPanel& ptz,
                                             TRealPlayDialogs& dialogs)
    : info_(info), panes_(panes), ptz_(ptz), dialogs_(dialogs) {}

void TRealPlayControlPages::SetWidgets(const TRealPlayPageWidgets& widgets) {
    widgets_ = widgets;
    // While this flag is up, SyncSliders leaves the sliders alone, so they aren't moved under the
    // user's mouse. The callbacks hold this, so the handler must live as long as the sliders can
    // call them.
    widgets_.Sliders->Pressed = [this] { ptz_.SliderDragging = true; };
    widgets_.Sliders->PictureChanged = [this](int bright, int contrast, int saturation, int hue) {
        ptz_.PictureRelease(bright, contrast, saturation, hue);
    };
    widgets_.Sliders->VolumeChanged = [this](int volume) { ptz_.VolumeRelease(volume); };
}

void TRealPlayControlPages::FillLists() {
    QComboBox* presets = widgets_.Presets;
    presets->clear();
    for (int n = 1; n <= TPTZPanel::kPresetCount; ++n) presets->addItem(QString::number(n));
    // Qt selects the first entry added to an empty box; -1 undoes that, so PresetClick can tell
    // that nothing was chosen.
    presets->setCurrentIndex(-1);
    QTableWidget* cruise = widgets_.Cruise;
    cruise->setRowCount(kCruiseCount);
    for (int n = 1; n <= kCruiseCount; ++n) {
        cruise->setItem(n - 1, 0, new QTableWidgetItem(QString::number(n)));
        cruise->setItem(n - 1, 1, new QTableWidgetItem(QString::fromUtf8("巡航路径%1").arg(n)));
    }
}

bool TRealPlayControlPages::PadMouse(QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        int x = int(mouse->position().x()), y = int(mouse->position().y());
        int sector = TPTZPanel::PadSector(x, y);
        // A press outside the pad keeps the current picture but still goes to PadPress with its
        // coordinates.
        if (sector != TPTZPanel::kPadOutside) widgets_.Pad->setPixmap(TPTZPictures::Pad(sector));
        ptz_.PadPress(x, y);
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        widgets_.Pad->setPixmap(TPTZPictures::Pad(TPTZPictures::kPadNone));
        ptz_.PadRelease();
        return true;
    }
    return false;
}

// Entries without a stored preset go back to their number, so names of the channel shown before
// don't linger. With no pane playing, every entry is a plain number.
void TRealPlayControlPages::ShowPresetNames() {
    TRTVContext* pane = panes_.PlayingPane();
    for (int n = 1; n <= TPTZPanel::kPresetCount; ++n) {
        TPreset* preset = pane ? info_.PresetList.Find(pane->Play->ChannelID, n) : nullptr;
        widgets_.Presets->setItemText(n - 1, preset ? QString::fromStdString(preset->PresetName) : QString::number(n));
    }
}

void TRealPlayControlPages::PresetClick(int kind) {
    // Entry 0 is preset 1; no choice (-1) becomes 0 and is refused below.
    int n = widgets_.Presets->currentIndex() + 1;
    if (n < 1) {
        Lib::ShowMsnMessage("请选择一个预置点", 2);
        return;
    }
    TRTVContext* pane = panes_.PlayingPane();
    // Only setting a preset on a playing pane needs a name. Deleting, going to one, or setting
    // without a playing pane goes straight to ptz_.
    if (kind != 0 || !pane) {
        ptz_.Preset(kind, n);
        return;
    }
    SetPreset(*pane, n);
}

void TRealPlayControlPages::SetPreset(TRTVContext& pane, int n) {
    // The device stores no position for a pane it does not stream.
    if (!pane.Play->Connected) {
        Lib::ShowMsnMessage("通道未连接，预置点未保存", 2);
        return;
    }
    std::string name = widgets_.Presets->currentText().toStdString();
    // Naming comes before the device command, so a cancelled dialog or an empty hook leaves the
    // device untouched. The dialog may change name, which is why the entry is rewritten from it
    // afterwards.
    if (!dialogs_.PresetAdd || !dialogs_.PresetAdd(pane.Play->ChannelID, n, name)) return;
    ptz_.Preset(0, n);
    Lib::ShowMsnMessage("保存成功", 0);
    widgets_.Presets->setItemText(n - 1, QString::fromStdString(name));
}

void TRealPlayControlPages::DefaultPicture() {
    if (!panes_.PlayingPane()) return;
    widgets_.Sliders->ShowPosition(kDefaultPosition);
    int bright = 0, contrast = 0, saturation = 0, hue = 0;
    // Read back after the move, so the pane gets the picture values that belong to position 60.
    widgets_.Sliders->PictureValues(bright, contrast, saturation, hue);
    ptz_.PictureRelease(bright, contrast, saturation, hue);
}

void TRealPlayControlPages::SyncSliders(uint32_t now, bool picturePageShown) {
    if (!picturePageShown || ptz_.SliderDragging || panes_.Count() == 0) return;
    // Follows the selected pane even if it isn't playing, unlike the default button, which needs a
    // playing one.
    TRTVContext* pane = panes_.SelectedPane();
    if (pane) widgets_.Sliders->Follow(*pane->Play, now);
}

void TRealPlayControlPages::CruiseCall() { ptz_.CruiseCall(widgets_.Cruise->currentRow()); }

void TRealPlayControlPages::CruiseConfig() {
    TRTVContext* pane = panes_.PlayingPane();
    if (!pane || !dialogs_.CruiseConfig) return;
    // Routes count from 0 here: the fifth row passes 4, and no current row (-1) opens the first
    // route.
    dialogs_.CruiseConfig(std::max(0, widgets_.Cruise->currentRow()), *pane->Play);
}

}  // namespace Client
