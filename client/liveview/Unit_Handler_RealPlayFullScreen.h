#pragma once
// Live full screen: the window hides its side panel, bottom bar and alarm
// strip, the top window fills the screen (the main window hides its own
// bars) and the panes follow the new size once, after the switch. Leaving
// it restores the top window as it was, maximised or not.
//
// GUI thread only.

#include <QObject>

#include <functional>

class QWidget;

namespace Client {

class TPublicInfo;
class TRTVContextList;

class TRealPlayFullScreen : public QObject {
    Q_OBJECT
public:
    // form: the live-view window, which outlives the handler.
    TRealPlayFullScreen(TPublicInfo& info, TRTVContextList& panes, QWidget& form);

    // Hides (true) or restores the window's panels. GUI thread.
    std::function<void(bool on)> ShowFullScreenLayout;

    // Full screen on and off ("全屏", Ctrl+0, the full-screen button). GUI thread.
    void Toggle();
    // Enters or leaves full screen (the main window leaves it on Escape). GUI thread.
    void Set(bool on);

signals:
    // Full screen changed.
    void Changed(bool on);

private:
    void SwitchTopWindow(bool on);

    TPublicInfo& info_;
    TRTVContextList& panes_;
    QWidget& form_;
    bool wasMaximized_ = false;
};

}  // namespace Client
