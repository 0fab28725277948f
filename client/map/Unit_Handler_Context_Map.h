#pragma once
// One video pane of the map window: the shared pane as a small framed window
// over the map picture. It takes its stream type from its caller, refuses a
// channel another map pane plays, is placed at 200 x 150 next to a map icon
// by MoveTo, and in the floating mode its frame is moved by its title bar.
//
// GUI thread only; the control's report handlers reach a pane through the
// pane list.

#include "client/widgets/Unit_Handler_RTVPane.h"

#include <array>
#include <string>

namespace Client {

class TRTVContextList_Map;

class TRTVContext_Map : public TRTVPane {
    Q_OBJECT
public:
    // The mime type of a pane frame being dragged onto another pane.
    static constexpr const char* kPaneMime = "application/x-marlune-mappane";

    TRTVContext_Map(TPublicInfo& info, TRTVContextList_Map& list);
    ~TRTVContext_Map() override;

    void Build(QWidget* mapArea, QMenu* paneMenu);
    void Select() override;
    void Enlarge() override;
    // Silent when the channel is locked or unknown, the user may not view it
    // or another map pane plays it.
    void PlayChannel(const std::string& hostId, const std::string& channelId, int codeType);
    void MoveTo(int x, int y);
    void ApplyTag(bool show);
    void UpdateState();
    // Another pane's frame dropped on this one: the two swap places.
    void DropPane() override;
    // The title bar moves the frame while the pane is Movable.
    void TagPress(Qt::MouseButton button, QPoint screen) override;
    void TagMove(QPoint screen) override;
    void TagRelease() override;

    // The map window's names of the shared parts.
    int& Index = WindowIndex;
    QWidget*& FramePanel = Frame;
    QWidget*& TagPanel = TagBar;
    QLabel*& TitleLabel = NameLabel;
    QLabel*& InfoLabel = RateLabel;
    QLabel*& BackImage = Background;
    int& PTZKind = MousePTZState;
    bool& DragPending = DragArmed;
    bool& SkipNextMouseDown = DblClickMark;
    std::string& VODStartTime = VODStartText;

    // The frame follows the cursor (left button held on the title bar).
    bool Moving = false;
    // The frame may be moved by its title bar (the floating mode).
    bool Movable = false;

protected:
    bool PlaysElsewhere(const std::string& channelId) override;
    void PlayDropped(const std::string& hostId, const std::string& channelId) override;
    const char* PaneMime() const override { return kPaneMime; }

private:
    // The five tag-bar buttons' pictures, left to right.
    void ShowPictures(const std::array<int, 5>& pictures);

    TRTVContextList_Map& list_;
};

}  // namespace Client
