#pragma once
// One live pane of the live-view window: the shared pane (tag bar with the
// channel's name, bit rate and five buttons over the video panel the device
// plug-in draws into) plus a digital zoom of the picture and the bit rate.
// Selecting it tells the live-view window; its enlargement fills the live
// area.
//
// GUI thread only; the control's report handlers reach a pane through the
// pane list and hand StopPlay to the GUI thread.

#include "client/widgets/Unit_Handler_RTVPane.h"

#include <string>

class QSlider;

namespace Client {

class TRTVContextList;

class TRTVContext : public TRTVPane {
    Q_OBJECT
public:
    // Posted to the live-view window by every Select.
    static constexpr int kPaneSelected = 0x464;
    // MIME type of a pane drag.
    static constexpr const char* kPaneMime = "application/x-marlune-pane";

    TRTVContext(TPublicInfo& info, TRTVContextList& list);
    ~TRTVContext() override;

    void BuildPanels(QWidget* parentPanel, QMenu* popupMenu);
    void Select() override;
    void Enlarge() override;
    void PlayChannel(const std::string& remoteHostId, const std::string& channelId);
    void StopPlay() override;
    void Arrange(bool showTag);
    void UpdateTag();
    void ZoomOn();
    void ZoomOff();
    // The selected pane (where a pane drag began) dropped on this one: on
    // itself it ends a mouse pan-tilt movement, else the two panes swap.
    void DropPane() override;
    // In zoom mode a left press pans the picture instead of dragging the pane.
    void MousePress(Qt::MouseButton button, QPoint at) override;
    void MouseRelease(Qt::MouseButton button) override;
    void MouseMove(QPoint at) override;
    // Moves the zoomed video panel by (dx, dy), kept inside the frame.
    void Pan(int dx, int dy);
    // The digital zoom level of the slider (0: the picture at frame size).
    void ApplyZoomLevel(int position);

    QWidget* VideoArea = nullptr;
    // "正在连接视频。。。" while the stream is asked for and nothing is drawn.
    QLabel* Caption = nullptr;
    QSlider* ZoomBar = nullptr;
    bool ZoomMode = false;
    bool Panning = false;

protected:
    bool PlaysElsewhere(const std::string& channelId) override;
    void PlayDropped(const std::string& hostId, const std::string& channelId) override;
    const char* PaneMime() const override { return kPaneMime; }

private:
    TRTVContextList& list_;
};

}  // namespace Client
