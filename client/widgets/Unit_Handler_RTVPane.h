#pragma once
// What every live video pane of the client shares (the live-view window's
// panes and the map window's): a frame with a tag bar (channel name, a
// second label, five buttons) above the video panel whose native window
// the device plug-in draws into, one TRTVPlay, the mouse pan-tilt zones of
// the video, the timed recording to a video-on-demand server, channels
// dropped from the device tree and the dispatch of the video panel's and
// the tag bar's events. A derived pane decides how it is selected and
// enlarged, what a press and a move over the video do beyond pan-tilt, and
// the mime type of its frame when dragged onto another pane.
//
// GUI thread only.

#include "client/core/Unit_Handler_RTVPlay.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <memory>
#include <string>

class QLabel;
class QMenu;
class QTimer;
class QToolButton;
class QWidget;

namespace Client {

class TPublicInfo;

class TRTVPane : public QObject {
    Q_OBJECT
public:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 150;
    static constexpr int kBorder = 3;
    static constexpr int kTagHeight = 18;

    enum Zone { ZoneNone = 0, ZoneUp = 1, ZoneDown = 2, ZoneLeft = 3, ZoneRight = 4, ZoneZoomIn = 5, ZoneZoomOut = 6 };

    explicit TRTVPane(TPublicInfo& info);
    ~TRTVPane() override;

    virtual void Select() = 0;
    // Lets the pane fill its window, or puts it back.
    virtual void Enlarge() = 0;
    virtual void StopPlay();

    void StartRecordToVOD(int minutes, const std::string& keyStr);
    void StopRecordToVOD();
    void VODTick();
    // A channel node of the device tree dropped on the video: refused with a
    // message without the live-view right or when another pane plays it.
    void DropChannel(const std::string& channelId);
    // The selected pane's frame dropped on this one.
    virtual void DropPane() = 0;

    // Mouse over the video (points in the video panel).
    virtual void MousePress(Qt::MouseButton button, QPoint at);
    virtual void MouseRelease(Qt::MouseButton button);
    virtual void MouseMove(QPoint at);
    // The second press of a double click: enlarges and starts no drag.
    void DoubleClick(Qt::MouseButton button, QPoint at);
    // Mouse on the tag bar (screen points): a press selects.
    virtual void TagPress(Qt::MouseButton button, QPoint screen);
    virtual void TagMove(QPoint screen);
    virtual void TagRelease();

    // The tag-bar buttons.
    void CloseClick();
    void PictureClick();
    void RecordClick();
    void SoundClick();
    void FullScreenClick();

    // The pan-tilt zone of a point of a w x h video panel (ZoneNone outside).
    static int ZoneAt(int x, int y, int w, int h);
    // The video's place in an area of the given size: the whole area in
    // aspect mode 0, else the largest centred 4:3 (1) or 16:9 (2) rectangle.
    static QRect AspectRect(QSize area, int aspectMode);
    // The native window id sent as PlayWnd.
    long long VideoWindow() const;
    // Whether the operator holds right (a TCompetenceList right) on the
    // pane's channel.
    bool Can(int right) const;
    // The picture a tag-bar button shows: idle 0/3/6/12/15, usable
    // 1/4/7/13/16 (snapshot, recording, sound, full screen, close), recording
    // 5, sound on 8; -1 before the first.
    static int PictureOf(const QToolButton* button);

    std::unique_ptr<TRTVPlay> Play;
    // The pane's position in its list.
    int WindowIndex = 0;
    QWidget* Frame = nullptr;
    QWidget* VideoPanel = nullptr;
    // Covers the video panel while nothing plays.
    QLabel* Background = nullptr;
    QWidget* TagBar = nullptr;
    QLabel* NameLabel = nullptr;
    // The tag bar's second (red) label.
    QLabel* RateLabel = nullptr;
    QToolButton* PictureButton = nullptr;
    QToolButton* RecordButton = nullptr;
    QToolButton* SoundButton = nullptr;
    QToolButton* FullScreenButton = nullptr;
    QToolButton* CloseButton = nullptr;
    QTimer* VODTimer = nullptr;
    std::string VODStartText;
    int VODMinutes = 0;
    // The zone whose pan-tilt command the mouse started (ZoneNone: none).
    int MousePTZState = ZoneNone;
    // The zone of the cursor that the last move over the video chose.
    int CursorZone = ZoneNone;
    QPoint LastCursor;
    bool Selected = false;
    bool ShowTag = true;
    int AspectMode = 0;
    // A left press on the video: the next move drags the frame.
    bool DragArmed = false;
    // A double click just happened: the press that follows it is ignored.
    bool DblClickMark = false;

protected:
    // The frame (a panel of parent named frameName) with its tag bar, its
    // labels and buttons, and the VOD timer.
    void BuildFrame(QWidget* parent, const QString& frameName, QMenu* popupMenu);
    // The video panel inside host, its background and the event dispatch.
    void BuildVideo(QWidget* host);
    void SetPicture(QToolButton* button, int picture);
    // Whether a pane of this pane's list plays the channel.
    virtual bool PlaysElsewhere(const std::string& channelId) = 0;
    // Plays a channel dropped from the tree.
    virtual void PlayDropped(const std::string& hostId, const std::string& channelId) = 0;
    virtual const char* PaneMime() const = 0;
    // Starts the command of the cursor's zone (while playing); true when one started.
    bool StartMousePTZ();
    void StopMousePTZ();
    // Shows the zone cursor of a point of the video (while playing).
    void ShowZoneCursor(QPoint at);
    void StartPaneDrag();
    bool eventFilter(QObject* watched, QEvent* event) override;

    TPublicInfo& info_;
    QMenu* popupMenu_ = nullptr;
};

}  // namespace Client
