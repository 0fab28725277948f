/*
 * Turns input from the pad, lens buttons, presets, sliders, cruise table and keyboard into
 * commands on a pane's TRTVPlay. Commands look the playing pane up afresh at each event and keep
 * no pointer to it, so a start and its stop each go to whichever pane is playing at that moment.
 * What lasts between events is Speed, PadDirection, SliderDragging and the keys in held_.
 * SetWidgets has to come before FillLists and before any handler that touches a widget, since the
 * pointers start as null. Keyboard events enter at HotKey and pass through held_ to KeyDown and
 * KeyUp.
 */
#include "client/map/Unit_Handler_MapPTZPanel.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/dialogs/Unit_Form_CruiseConfig.h"
#include "client/dialogs/Unit_Form_Preset_Add.h"
#include "client/map/Unit_Handler_ContextList_Map.h"
#include "client/map/Unit_Handler_Context_Map.h"
#include "client/map/Unit_Handler_MapPrompts.h"
#include "client/widgets/Unit_Handler_PTZPictures.h"
#include "client/widgets/Unit_Handler_PictureSliders.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QTableWidget>

#include <algorithm>

namespace Client {

namespace {

// The device's codes of a turn and of a pan-tilt command's start and end.
enum Turn { kTurnUp, kTurnDown, kTurnLeft, kTurnRight };
// Start is 0 and stop is 1 here, while CruiseState has them the other way round. Both travel as
// plain ints, so the compiler won't notice a mix-up.
enum PTZState { kStart, kStop };
enum PresetKind { kPresetSet, kPresetDelete, kPresetGoto };
enum CruiseState { kCruiseStop, kCruiseStart };

// The turn of an arrow key; -1 for any other key.
int ArrowTurn(int key) {
    // The codes 0 to 3 run up, down, left, right like the first four pad directions, so keys and
    // pad can share PTZTurn.
    switch (key) {
        case Qt::Key_Up:
            return kTurnUp;
        case Qt::Key_Down:
            return kTurnDown;
        case Qt::Key_Left:
            return kTurnLeft;
        case Qt::Key_Right:
            return kTurnRight;
        // Callers must test for >= 0, because the up key's code is 0.
        default:
            return -1;
    }
}

}  // namespace

TMapPTZPanel::TMapPTZPanel(TPublicInfo& info, TMapPrompts& prompts, TRTVContextList_Map& panes)
    : info_(info), prompts_(prompts), panes_(panes) {
    // The callback keeps this pointer, so the panel has to stay at its address as long as held_
    // may call it.
    held_.Ended = [this](int key) { KeyUp(key); };
}

void TMapPTZPanel::FillLists() {
    widgets_.Presets->clear();
    for (int n = 1; n <= kPresetCount; ++n) widgets_.Presets->addItem(QString::number(n));
    // A combo box selects its first item when it is filled from empty; without this reset
    // ChosenPreset would report preset 1 though nobody chose it.
    widgets_.Presets->setCurrentIndex(-1);
    widgets_.Cruise->setRowCount(kCruiseCount);
    for (int n = 1; n <= kCruiseCount; ++n) {
        auto* cell = new QTableWidgetItem(QString::fromUtf8("巡航路径%1").arg(n));
        // The route number is stored next to the row: row 0 carries 1, row 15 carries 16.
        cell->setData(Qt::UserRole, n);
        widgets_.Cruise->setItem(n - 1, 0, cell);
    }
}

int TMapPTZPanel::PadDirectionAt(int x, int y) {
    // The centre of this pad does nothing.
    int sector = TPTZPictures::Sector(x, y);
    return sector < 0 ? kPadNone : sector;
}

void TMapPTZPanel::PadPress(int x, int y) {
    int direction = PadDirectionAt(x, y);
    if (direction == kPadNone) return;
    // Kept before the pane is looked up, so that PadRelease restores the picture even when no
    // command went out.
    PadDirection = direction;
    // Indexed by direction, so the order must match the sectors 0 to 7 that TPTZPictures::Sector
    // returns.
    static const char* kPictures[8] = {"PTZ_Up",     "PTZ_Down",     "PTZ_Left",    "PTZ_Right",
                                       "PTZ_LeftUp", "PTZ_LeftDown", "PTZ_RightUp", "PTZ_RightDown"};
    widgets_.Pad->setToolTip(QString::fromUtf8(kPictures[direction]));
    widgets_.Pad->setPixmap(TPTZPictures::Pad(direction));
    TRTVContext_Map* pane = panes_.PlayingPane();
    if (pane && panes_.SelectedCan(TCompetenceList::PTZ)) pane->Play->PTZTurn(direction, kStart, Speed);
}

void TMapPTZPanel::PadRelease() {
    // A press on the centre left no direction behind, so its release sends no stop.
    if (PadDirection == kPadNone) return;
    widgets_.Pad->setToolTip(QString::fromUtf8("PTZ_Bc"));
    widgets_.Pad->setPixmap(TPTZPictures::Pad(TPTZPictures::kPadNone));
    // Stops the direction stored at the press, wherever the mouse has moved since.
    if (TRTVContext_Map* pane = panes_.PlayingPane()) pane->Play->PTZTurn(PadDirection, kStop, Speed);
    // A press on an idle pane holds no direction that a later release could stop.
    PadDirection = kPadNone;
}

// Nothing is remembered here: the caller must pass the same kind to LensRelease, or the start
// stays without its stop.
void TMapPTZPanel::LensPress(int kind) {
    if (TRTVContext_Map* pane = panes_.PlayingPane()) pane->Play->PTZControl(kind, kStart, Speed);
}

void TMapPTZPanel::LensRelease(int kind) {
    if (TRTVContext_Map* pane = panes_.PlayingPane()) pane->Play->PTZControl(kind, kStop, Speed);
}

void TMapPTZPanel::PresetDropDown() {
    TRTVContext_Map* pane = panes_.PlayingPane();
    QComboBox* presets = widgets_.Presets;
    // Every item is written anew, so no name of the previous channel remains. If only preset 3 has
    // a name, index 2 shows it and the others show their numbers.
    for (int n = 1; n <= presets->count(); ++n) {
        TPreset* preset = pane ? info_.PresetList.Find(pane->Play->ChannelID, n) : nullptr;
        presets->setItemText(n - 1, preset ? QString::fromStdString(preset->PresetName) : QString::number(n));
    }
}

int TMapPTZPanel::ChosenPreset() {
    // No choice is index -1 and gives 0; index 4 gives preset 5.
    int n = widgets_.Presets->currentIndex() + 1;
    if (n < 1) prompts_.Notify(kChoosePreset, 2);
    return n;
}

void TMapPTZPanel::PresetAdd() {
    int n = ChosenPreset();
    TRTVContext_Map* pane = panes_.PlayingPane();
    if (n < 1 || !pane || n > kPresetCount) return;
    if (!pane->Play->Connected) {
        prompts_.Notify("通道未连接，预置点未保存", 2);
        return;
    }
    TForm_Preset_Add dialog(info_, prompts_.Owner);
    dialog.ChannelID = pane->Play->ChannelID;
    dialog.PresetNumber = n;
    dialog.InitialName = widgets_.Presets->currentText().toStdString();
    // A cancel returns before the pane gets a command or the list changes.
    if (!prompts_.RunDialog(dialog)) return;
    pane->Play->PTZPreset(kPresetSet, n, Speed);
    prompts_.Notify("保存成功", 0);
    widgets_.Presets->setItemText(n - 1, QString::fromStdString(dialog.SavedName));
}

void TMapPTZPanel::SendPreset(int kind) {
    int n = ChosenPreset();
    if (n < 1) return;
    if (TRTVContext_Map* pane = panes_.PlayingPane()) pane->Play->PTZPreset(kind, n, Speed);
}

void TMapPTZPanel::PresetDelete() { SendPreset(kPresetDelete); }

void TMapPTZPanel::PresetGoto() { SendPreset(kPresetGoto); }

void TMapPTZPanel::PictureSliderRelease() {
    TRTVContext_Map* pane = panes_.PlayingPane();
    int bright = 0, contrast = 0, saturation = 0, hue = 0;
    widgets_.Sliders->PictureValues(bright, contrast, saturation, hue);
    if (pane && panes_.SelectedCan(TCompetenceList::VideoParam))
        pane->Play->SetVideoEffect(bright, contrast, saturation, hue);
    // Cleared even when nothing was sent, or RefreshSliders would stay suspended.
    SliderDragging = false;
}

void TMapPTZPanel::SoundSliderRelease() {
    if (TRTVContext_Map* pane = panes_.PlayingPane()) pane->Play->SetSoundVolume(widgets_.Volume->value());
    SliderDragging = false;
}

void TMapPTZPanel::SetDefaultPicture() {
    if (!panes_.PlayingPane()) return;
    widgets_.Sliders->ShowPosition(60);
    // Takes the path of a real release, so the VideoParam right is checked here too.
    PictureSliderRelease();
}

void TMapPTZPanel::RefreshSliders(uint32_t now, bool picturePageShown) {
    // Following the pane during a drag would pull the slider from under the mouse.
    if (!picturePageShown || SliderDragging) return;
    TRTVContext_Map* pane = panes_.SelectedPane();
    if (pane) widgets_.Sliders->Follow(*pane->Play, now);
}

void TMapPTZPanel::CruiseStart() {
    int row = widgets_.Cruise->currentRow();
    TRTVContext_Map* pane = panes_.PlayingPane();
    // Rows count from 0 and routes from 1, so row 2 starts route 3; with no row selected
    // currentRow() is -1 and nothing is sent.
    if (pane && row >= 0) pane->Play->PTZCruise(kCruiseStart, row + 1, 0, 0, 0, Speed);
}

void TMapPTZPanel::CruiseStop() {
    if (TRTVContext_Map* pane = panes_.PlayingPane()) pane->Play->PTZCruise(kCruiseStop, 0, 0, 0, 0, Speed);
}

void TMapPTZPanel::CruiseSettings() {
    TRTVContext_Map* pane = panes_.PlayingPane();
    if (!pane) return;
    // With no row selected the dialog gets row 0.
    TForm_CruiseConfig dialog(info_, std::max(0, widgets_.Cruise->currentRow()), *pane->Play, prompts_.Owner);
    prompts_.RunDialog(dialog);
}

bool TMapPTZPanel::KeyDown(int key, Qt::KeyboardModifiers modifiers) {
    TRTVContext_Map* pane = panes_.PlayingPane();
    // Arrows are tested before the modifiers, so they turn with Alt held as well. They count as
    // the window's even when no pane plays.
    if (int turn = ArrowTurn(key); turn >= 0) {
        if (pane) pane->Play->PTZTurn(turn, kStart, Speed);
        return true;
    }
    if (!(modifiers & Qt::AltModifier)) return false;
    // With no pane play is null; the shortcuts then do nothing but still return true.
    TRTVPlay* play = pane ? pane->Play.get() : nullptr;
    switch (key) {
        case Qt::Key_C:
            if (play) play->Stop();
            return true;
        case Qt::Key_P:
            if (play) play->Picture();
            return true;
        case Qt::Key_Q:
            if (play) play->SoundOn ? play->CloseSound() : play->OpenSound();
            return true;
        case Qt::Key_V:
            if (play) play->Recording ? play->StopRecord() : play->Record(std::string());
            return true;
        default:
            return false;
    }
}

bool TMapPTZPanel::KeyUp(int key) {
    int turn = ArrowTurn(key);
    // Only arrows have something to end; the Alt shortcuts are finished at the press.
    if (turn < 0) return false;
    if (TRTVContext_Map* pane = panes_.PlayingPane()) pane->Play->PTZTurn(turn, kStop, Speed);
    return true;
}

bool TMapPTZPanel::HotKey(QKeyEvent* key) {
    if (!info_.IniFile.HotKey_IsEnable) return false;
    if (key->type() == QEvent::KeyRelease) return held_.Release(*key);
    return held_.Press(*key, [&] { return KeyDown(key->key(), key->modifiers()); });
}

}  // namespace Client
