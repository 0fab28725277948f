#pragma once
// The speed pop-up of the control bar's speed button: it opens over a pane
// that plays and is not paused, above the cursor with the pane's level
// marked, and the level the operator chooses in it (posted to the window
// as 0x4CF) goes to the current pane.
//
// GUI thread.

#include <QPoint>

class QWidget;

namespace Client {

class TForm_RePlay_PlaySpeed;
class TVODContextList;

class TVODSpeedPopup {
public:
    // owner parents the pop-up and receives its 0x4CF. GUI thread.
    TVODSpeedPopup(TVODContextList& panes, QWidget& owner);

    // The speed button of width buttonWidth was clicked with the cursor at
    // cursor (global): the pop-up opens centred over it. GUI thread.
    void Open(QPoint cursor, int buttonWidth);
    // The level chosen in the pop-up, for the current pane. GUI thread.
    void Choose(int level);
    // Null before its first opening. GUI thread.
    TForm_RePlay_PlaySpeed* Popup() const { return popup_; }

private:
    TVODContextList& panes_;
    QWidget& owner_;
    TForm_RePlay_PlaySpeed* popup_ = nullptr;
};

}  // namespace Client
