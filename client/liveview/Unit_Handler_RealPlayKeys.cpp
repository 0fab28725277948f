/*
 * Turns the live view's hot keys into pan-tilt turns, layout changes and actions on the playing
 * pane. Take hands presses to held_ together with a call to Down, and releases to held_ alone; the
 * end of a held key comes back through its Ended hook to Up, which stops the turn. The results
 * tell the caller whether the key was taken.
 */
#include "client/liveview/Unit_Handler_RealPlayKeys.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/liveview/Unit_Handler_PTZPanel.h"
#include "client/liveview/Unit_Handler_RTVContext.h"
#include "client/liveview/Unit_Handler_RTVContextList.h"
#include "client/liveview/Unit_Handler_RealPlayTrees.h"

#include <QKeyEvent>

#include <utility>

namespace Client {

TRealPlayKeys::TRealPlayKeys(TPublicInfo& info, TRTVContextList& panes, TRealPlayTrees& trees, TPTZPanel& ptz)
    : info_(info), panes_(panes), trees_(trees), ptz_(ptz) {
    held_.Ended = [this](int key) { Up(key); };
}

// Kind 0 is a valid turn (up), so callers must test for >= 0; -1 means the key is no arrow.
int TRealPlayKeys::ArrowTurn(int key) {
    static const std::pair<int, int> kArrows[] = {
        {Qt::Key_Left, 2}, {Qt::Key_Up, 0}, {Qt::Key_Right, 3}, {Qt::Key_Down, 1}};
    for (auto [arrow, kind] : kArrows)
        if (key == arrow) return kind;
    return -1;
}

// state: 0 starts the turn, 1 ends it; starting it needs the pan-tilt right.
bool TRealPlayKeys::Turn(int kind, int state) {
    TRTVContext* pane = panes_.PlayingPane();
    // An arrow counts as taken even when nothing plays or the right is missing.
    if (!pane) return true;
    // Ending a turn skips the right check, so a running turn can still be stopped.
    if (state == 0 && !pane->Can(TCompetenceList::PTZ)) return true;
    pane->Play->PTZTurn(kind, state, ptz_.Speed);
    return true;
}

bool TRealPlayKeys::Down(int key, Qt::KeyboardModifiers modifiers) {
    bool ctrl = modifiers & Qt::ControlModifier, alt = modifiers & Qt::AltModifier;
    // Arrows are tested before the modifiers, so Ctrl+Left turns the camera too.
    if (int kind = ArrowTurn(key); kind >= 0) return Turn(kind, 0);
    if ((key == Qt::Key_Escape && info_.FullScreen) || (ctrl && key == Qt::Key_0)) {
        if (FullScreen) FullScreen();
        return true;
    }
    // Ctrl+1..7: the layouts of up to 16 panes, in their order.
    if (ctrl && key >= Qt::Key_1 && key <= Qt::Key_7) {
        // Qt's digit keys are consecutive: Ctrl+4 gives index 3, the 8-pane layout, and Ctrl+7
        // gives 16 panes.
        if (SetLayout) SetLayout(TRTVContextList::kLayouts[key - Qt::Key_1]);
        return true;
    }
    return alt && AltKey(key);
}

bool TRealPlayKeys::AltKey(int key) {
    TRTVContext* pane = panes_.PlayingPane();
    TRTVPlay* play = pane ? pane->Play.get() : nullptr;
    // True only with a playing pane, so the cases that test it may use play without a null check.
    auto can = [&](int right) { return pane && pane->Can(right); };
    switch (key) {
        case Qt::Key_C:
            if (play) play->Stop();
            return true;
        case Qt::Key_P:
            if (can(TCompetenceList::Snapshot)) play->Picture();
            return true;
        case Qt::Key_Q:
            if (play) play->SoundOn ? play->CloseSound() : play->OpenSound();
            return true;
        case Qt::Key_S:
            // Needs no playing pane, unlike the other Alt keys.
            trees_.SaveScene();
            return true;
        case Qt::Key_V:
            if (can(TCompetenceList::Record)) play->Recording ? play->StopRecord() : play->Record(std::string());
            return true;
        default:
            return false;
    }
}

bool TRealPlayKeys::Up(int key) {
    int kind = ArrowTurn(key);
    return kind >= 0 && Turn(kind, 1);
}

bool TRealPlayKeys::Take(const QKeyEvent& event) {
    if (!info_.IniFile.HotKey_IsEnable) return false;
    if (event.type() == QEvent::KeyRelease) return held_.Release(event);
    return held_.Press(event, [&] { return Down(event.key(), event.modifiers()); });
}

}  // namespace Client
