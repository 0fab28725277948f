#pragma once
// The live view's hot keys on the selected pane: the arrow keys turn its
// pan-tilt head while held (one start on the press, one stop on the
// release, whatever the system's key repeat sends between), Ctrl+0 and
// Escape switch full screen, Ctrl+1..7 choose a layout, Alt+C stops the
// pane, Alt+P takes a snapshot, Alt+Q switches the sound, Alt+S saves a
// scene and Alt+V switches recording.
//
// GUI thread only.

#include "client/widgets/Unit_Handler_HeldKeys.h"

#include <Qt>

#include <functional>

class QKeyEvent;

namespace Client {

class TPublicInfo;
class TPTZPanel;
class TRTVContextList;
class TRealPlayTrees;

class TRealPlayKeys {
public:
    TRealPlayKeys(TPublicInfo& info, TRTVContextList& panes, TRealPlayTrees& trees, TPTZPanel& ptz);

    // Full screen on and off; the layout of n panes. GUI thread.
    std::function<void()> FullScreen;
    std::function<void(int n)> SetLayout;

    // A key pressed or let go; true when it was one of the hot keys. GUI thread.
    bool Down(int key, Qt::KeyboardModifiers modifiers);
    bool Up(int key);
    // A press or release the window sees before the focused widget (and
    // the main window passes on), while the settings enable hot keys: a
    // held key acts once, on its first press; an arrow's turn stops when
    // the key is let go. True when the key is the window's. GUI thread.
    bool Take(const QKeyEvent& event);
    // The holds of the keys Take saw (tests settle their releases). GUI thread.
    THeldKeys& Held() { return held_; }

private:
    // The pan-tilt turn of an arrow key; -1 for another key.
    static int ArrowTurn(int key);
    bool Turn(int kind, int state);
    bool AltKey(int key);

    TPublicInfo& info_;
    TRTVContextList& panes_;
    TRealPlayTrees& trees_;
    TPTZPanel& ptz_;
    THeldKeys held_;
};

}  // namespace Client
