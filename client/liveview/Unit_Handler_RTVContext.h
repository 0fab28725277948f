#pragma once
// One live pane: a framed panel with a tag bar (channel name, bit rate, five
// buttons) above the video panel whose native window the device plug-in
// draws into. The pane owns one TRTVPlay and turns the operator's clicks,
// drops and mouse pan-tilt movements into its commands.
//
// GUI thread only; the control's report handlers reach a pane through the
// pane list and hand StopPlay to the GUI thread.

#include "client/core/Unit_Handler_RTVPlay.h"

#include <QObject>
#include <QPoint>

#include <memory>
#include <string>

class QLabel;
class QSlider;
class QTimer;
class QToolButton;
class QWidget;
class QMenu;

namespace Client {

class TPublicInfo;
class TRTVContextList;

class TRTVContext : public QObject {
    Q_OBJECT
public:
    // Cursor shapes of the pan-tilt zones.
    // Tree nodes dropped on a pane: their kind (3 a channel) and record ID.
    // Posted to the live-view window by every Select.
    static constexpr int kPaneSelected = 0x464;

    enum Zone { ZoneNone = 0, ZoneUp = 1, ZoneDown = 2, ZoneLeft = 3, ZoneRight = 4, ZoneZoomIn = 5, ZoneZoomOut = 6 };

    TRTVContext(TPublicInfo& info, TRTVContextList& list);
    ~TRTVContext() override;

    void BuildPanels(QWidget* parentPanel, QMenu* popupMenu);
    void Select();
    void PlayChannel(const std::string& remoteHostId, const std::string& channelId);
    void StopPlay();
    void Arrange(bool showTag);
    void UpdateTag();
    void StartRecordToVOD(int minutes, const std::string& keyStr);
    void StopRecordToVOD();
    void ZoomOn();
    void ZoomOff();
    // A channel of the tree dropped on the pane (with its checks and messages).
    void DropChannel(const std::string& channelId);
    // The selected pane (where a pane drag began) dropped on this one: on
    // itself it ends a mouse pan-tilt movement, else the two panes swap.
    void DropPane();
    // MIME type of a pane drag.
    static constexpr const char* kPaneMime = "application/x-marlune-pane";
    // Mouse pan-tilt on the video panel (coordinates in the panel).
    void MousePress(Qt::MouseButton button, int x, int y);
    void MouseRelease(Qt::MouseButton button);
    void MouseMove(int x, int y);
    // Moves the zoomed video panel by (dx, dy), kept inside the frame.
    void Pan(int dx, int dy);
    // The digital zoom level of the slider (0: the picture at frame size).
    void ApplyZoomLevel(int position);
    // The picture index a tag-bar button shows (0 picture ... 15 close idle).
    static int PictureOf(const QToolButton* button);

    // The pan-tilt zone of a point of a w x h video panel (ZoneNone outside).
    static int ZoneAt(int x, int y, int w, int h);
    // The native window id sent as PlayWnd.
    long long VideoWindow() const;

    std::unique_ptr<TRTVPlay> Play;
    int WindowIndex = 0;
    QWidget* Frame = nullptr;
    QWidget* VideoArea = nullptr;
    QWidget* VideoPanel = nullptr;
    QLabel* Background = nullptr;
    // "正在连接视频。。。" while the stream is asked for and nothing is drawn.
    QLabel* Caption = nullptr;
    QWidget* TagBar = nullptr;
    QLabel* NameLabel = nullptr;
    QLabel* RateLabel = nullptr;
    QSlider* ZoomBar = nullptr;
    QToolButton* PictureButton = nullptr;
    QToolButton* RecordButton = nullptr;
    QToolButton* SoundButton = nullptr;
    QToolButton* FullScreenButton = nullptr;
    QToolButton* CloseButton = nullptr;
    QTimer* VODTimer = nullptr;
    std::string VODStartText;
    int VODMinutes = 0;
    int MousePTZState = 0;
    bool Selected = false;
    bool ShowTag = true;
    int AspectMode = 0;
    bool ZoomMode = false;
    bool DblClickMark = false;
    bool DragArmed = false;
    bool Panning = false;
    QPoint LastCursor;
    // The zone the last mouse move chose (the cursor shown).
    int CursorZone = ZoneNone;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CloseClick();
    void PictureClick();
    void RecordClick();
    void SoundClick();
    void FullScreenClick();
    void VODTick();
    void SetPicture(QToolButton* button, int picture);
    void StartPaneDrag();
    bool Can(int right) const;

    TPublicInfo& info_;
    TRTVContextList& list_;
    QMenu* popupMenu_ = nullptr;
};

}  // namespace Client
