#pragma once
// The progress track on the playback control bar: at every upkeep tick it
// shows the current pane's position and sound state, and the operator drags
// its marker to seek the current pane. The window builds the track's
// panels and the sound button and hands over the marker's mouse events.
//
// GUI thread.

class QEvent;
class QToolButton;
class QWidget;

namespace Client {

class TVODContextList;

struct TVODTrackWidgets {
    QWidget* Track = nullptr;   // the whole length
    QWidget* Done = nullptr;    // the part played, from the track's left
    QWidget* Marker = nullptr;  // dragged to seek
    QToolButton* Sound = nullptr;
};

class TVODProgressTrack {
public:
    // GUI thread.
    TVODProgressTrack(TVODContextList& panes, const TVODTrackWidgets& widgets);

    // The current pane's position and sound state; nothing while a drag goes on. GUI thread.
    void Update();
    // A mouse event of the marker (global x): a press on a playing pane
    // starts a drag, a move takes the marker along the track, the release
    // seeks there. False for other events. GUI thread.
    bool MarkerEvent(const QEvent* event);

private:
    void Press(int x);
    void Move(int x);
    void Release();

    TVODContextList& panes_;
    TVODTrackWidgets w_;
    bool dragging_ = false;
    int from_ = 0;
};

}  // namespace Client
