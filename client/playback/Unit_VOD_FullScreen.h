#pragma once
// Full screen of the playback window: the main window drops its frame and
// the window folds its search column, control bar and bottom panel away,
// so that the panes fill the screen. The full-screen button and the pane
// menu toggle it; Escape leaves it wherever the focus is in the window.
//
// GUI thread.

class QShortcut;
class QWidget;

namespace Client {

class TRePlayModule;

struct TVODFullScreenPanels {
    QWidget* Sides = nullptr;      // the search column, folded to no width
    QWidget* Bar = nullptr;        // the control bar, folded to no height
    QWidget* Bottom = nullptr;     // the time axis or found-file panel, likewise
    QWidget* VideoPage = nullptr;  // holds the panes' host above the bar
};

class TVODFullScreen {
public:
    // The panels keep the fixed sizes the window has given them, to return
    // to. GUI thread.
    TVODFullScreen(TRePlayModule& module, QWidget& window, const TVODFullScreenPanels& panels);

    // GUI thread.
    void Toggle();
    // False when the window was not full screen. GUI thread.
    bool Leave();
    // Folds the panels away, or gives them back their sizes. GUI thread.
    void FoldPanels(bool fullScreen);

private:
    void Switch(bool on);
    // The panels' new sizes first, then the panes over the new host.
    void Relayout();

    TRePlayModule& module_;
    QWidget& window_;
    TVODFullScreenPanels panels_;
    int sidesWidth_;
    int barHeight_;
    int bottomHeight_;
    QShortcut* escape_;
};

}  // namespace Client
