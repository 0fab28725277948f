#pragma once
// The speed pop-up of the playback control bar: a track with six stops
// (four times, twice, normal, half, quarter, single frame) and a marker the
// operator drags or moves a stop at a time by clicking the track. The chosen
// level goes to the playback window as message 0x4CF; the pop-up hides when
// it loses the focus.
//
// GUI thread.

#include <QPoint>
#include <QWidget>

class QLabel;

namespace Client {

class TForm_RePlay_PlaySpeed : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 61;
    static constexpr int kHeight = 132;
    static constexpr int kMessage = 0x4CF;

    // receiver gets the posted 0x4CF.
    TForm_RePlay_PlaySpeed(QObject* receiver, QWidget* owner);

    // Shows the pop-up at a place with the marker on the given level.
    void ShowAt(QPoint topLeft, int speed);
    int MarkerTop() const;
    QLabel* Marker() const { return marker_; }
    QLabel* Track() const { return track_; }

    // The level to show when it opens.
    int Speed = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Post();
    void MoveMarker(int top);

    QObject* receiver_;
    QLabel* track_ = nullptr;
    QLabel* marker_ = nullptr;
    bool dragging_ = false;
    int pressY_ = 0;
    int pressTop_ = 0;
};

}  // namespace Client
