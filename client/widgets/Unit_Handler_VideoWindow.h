#pragma once
// The native window a device plug-in draws a pane's video into. Under X11
// the window gets a background of its own colour, so that the display
// server fills whatever another window or the device's last picture left
// in it at once, also while the client is busy and has not painted yet;
// after a stop the window is cleared to that colour.
//
// GUI thread only.

#include <QColor>
#include <QObject>

class QWidget;

namespace Client {

class TVideoWindow : public QObject {
    Q_OBJECT
public:
    // Makes video a native window filled with colour by the display server,
    // now and whenever its window is made anew.
    static void Prepare(QWidget* video, QColor colour);
    // Fills the whole window with its colour now, the device's last picture
    // included. Does nothing to a window Prepare has not seen.
    static void Clear(QWidget* video);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TVideoWindow(QWidget* video, QColor colour);
    void Apply() const;

    QWidget* video_;
    QColor colour_;
};

}  // namespace Client
