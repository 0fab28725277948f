#pragma once
// One video pane of the map window: a small framed window over the map
// picture that plays one live channel through its own TRTVPlay. A title bar
// shows the channel's name and five buttons; mouse gestures over the video
// turn the head; the frame can be dragged onto another pane to swap places,
// moved by its title bar in the floating mode, and takes a channel dropped
// from the device tree.
//
// GUI thread only; the control's report handlers reach a pane through the
// pane list.

#include "client/core/Unit_Handler_RTVPlay.h"

#include <QObject>
#include <QPoint>

#include <memory>
#include <string>

class QLabel;
class QMenu;
class QTimer;
class QToolButton;
class QWidget;

namespace Client {

class TPublicInfo;
class TRTVContextList_Map;

class TRTVContext_Map : public QObject {
    Q_OBJECT
public:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 150;
    static constexpr int kBorder = 3;
    static constexpr int kTagHeight = 18;
    // The mime type of a pane frame being dragged onto another pane.
    static constexpr const char* kPaneMime = "application/x-marlune-mappane";

    enum Zone { ZoneNone = 0, ZoneUp = 1, ZoneDown = 2, ZoneLeft = 3, ZoneRight = 4, ZoneZoomIn = 5, ZoneZoomOut = 6 };

    TRTVContext_Map(TPublicInfo& info, TRTVContextList_Map& list);
    ~TRTVContext_Map() override;

    void Build(QWidget* mapArea, QMenu* paneMenu);
    void Select();
    // Silent when the channel is locked or unknown, the user may not view it
    // or another map pane plays it.
    void PlayChannel(const std::string& hostId, const std::string& channelId, int codeType);
    void StopPlay();
    void MoveTo(int x, int y);
    void ApplyTag(bool show);
    void UpdateState();
    void StartRecordToVOD(int minutes, const std::string& keyStr);
    void StopRecordToVOD();
    // A channel node of the device tree dropped on the video (with messages).
    void DropChannel(const std::string& channelId);
    // Another pane's frame dropped on this one: the two swap places.
    void DropPane();

    // Mouse over the video (points in the video panel).
    void MousePress(Qt::MouseButton button, QPoint at);
    void MouseRelease(Qt::MouseButton button);
    void MouseMove(QPoint at);
    void DoubleClick();
    // Mouse on the title bar (screen points).
    void TagPress(Qt::MouseButton button, QPoint screen);
    void TagMove(QPoint screen);
    void TagRelease();

    void CloseClick();
    void PictureClick();
    void RecordClick();
    void SoundClick();
    void FullScreenClick();
    void VODTick();

    // The head zone of a point of a w x h video panel.
    static int ZoneAt(int x, int y, int w, int h);
    long long VideoWindow() const;

    std::unique_ptr<TRTVPlay> Play;
    int Index = 0;
    QWidget* FramePanel = nullptr;
    QWidget* VideoPanel = nullptr;
    QLabel* BackImage = nullptr;
    QWidget* TagPanel = nullptr;
    QLabel* TitleLabel = nullptr;
    QLabel* InfoLabel = nullptr;
    QToolButton* PictureButton = nullptr;
    QToolButton* RecordButton = nullptr;
    QToolButton* SoundButton = nullptr;
    QToolButton* FullScreenButton = nullptr;
    QToolButton* CloseButton = nullptr;
    QTimer* VODTimer = nullptr;
    std::string VODStartTime;
    int VODMinutes = 0;
    int PTZKind = ZoneNone;
    // The zone of the cursor that the last move over the video chose.
    int CursorZone = ZoneNone;
    QPoint LastCursor;
    bool Moving = false;
    bool Movable = false;
    bool Selected = false;
    bool ShowTag = true;
    int AspectMode = 0;
    bool DragPending = false;
    bool SkipNextMouseDown = false;
    bool MousePTZActive = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Can(int right) const;
    void StartFrameDrag();

    TPublicInfo& info_;
    TRTVContextList_Map& list_;
    QMenu* paneMenu_ = nullptr;
};

}  // namespace Client
