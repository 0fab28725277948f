#include "client/playback/Unit_VOD_SpeedPopup.h"

#include "client/playback/Unit_Form_RePlay_PlaySpeed.h"
#include "client/playback/Unit_VOD_ContextList.h"
#include "client/playback/Unit_VOD_Speed.h"

namespace Client {

namespace {

// How far above the cursor the pop-up's top stands: its bottom stays clear
// of the control bar.
constexpr int kAboveCursor = 180;

}  // namespace

TVODSpeedPopup::TVODSpeedPopup(TVODContextList& panes, QWidget& owner) : panes_(panes), owner_(owner) {}

void TVODSpeedPopup::Open(QPoint cursor, int buttonWidth) {
    TVODContext* pane = panes_.Current();
    if (!pane || !pane->Play.Playing || pane->Play.Paused) return;
    if (!popup_) popup_ = new TForm_RePlay_PlaySpeed(&owner_, &owner_);
    const int left = cursor.x() - (TForm_RePlay_PlaySpeed::kWidth - buttonWidth) / 2;
    popup_->ShowAt(QPoint(left, cursor.y() - kAboveCursor), pane->Play.SpeedLevel);
}

void TVODSpeedPopup::Choose(int level) {
    if (TVODContext* pane = panes_.Current()) TVODSpeed::Apply(pane->Play, level);
}

}  // namespace Client
