#pragma once
// The playback window's upkeep, every half second: each pane's title bar,
// the stop of a pane that has played to its end, then, unless the client
// is closing, what Refresh shows (the progress track, the tree's states).
// Waiting events are processed inside a tick, so a tick that comes while
// one runs is skipped; none runs while the main window switches modules.
//
// GUI thread.

#include <functional>

class QObject;
class QTimer;

namespace Client {

class TRePlayModule;

class TVODUpkeep {
public:
    // The timer, named "Timer_Signal", is owner's child and runs at once. GUI thread.
    TVODUpkeep(TRePlayModule& module, QObject& owner);

    // What the window refreshes after the panes. GUI thread.
    std::function<void()> Refresh;

    // One tick. GUI thread.
    void Tick();
    // Stops the ticks for good. GUI thread.
    void Stop();

private:
    void UpdatePanes();

    TRePlayModule& module_;
    QTimer* timer_;
    bool ticking_ = false;
};

}  // namespace Client
