#pragma once
// The map window's picture: one map picture with branch and channel icons on
// it. In edit mode the operator drops tree nodes onto the picture, moves and
// deletes icons, and SaveItems sends the positions; outside edit mode the
// picture can be dragged and zoomed, a branch icon opens that branch's map
// and a channel icon plays the channel in a map pane.
//
// The event handlers take plain coordinates (picture or screen points), so
// tests drive the logic without mouse events; Init attaches the widgets'
// events to them. GUI thread; LoadMap from any thread (it runs on the GUI
// thread).

#include "client/model/Unit_Resource_MapInfoItem.h"

#include <QObject>
#include <QPoint>
#include <QLabel>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class QWidget;

namespace Client {

class TPublicInfo;
class TMapInfo;
class TBranch;
class TRemoteChannel;

class TMapImage {
public:
    QPointer<QLabel> Image;
    TMapInfoItem Item;
    bool Dragging = false;
    QPoint DragPoint;
};

// What the picture needs of the map panes (the map window's pane list).
struct TMapPanes {
    // 0 floating panes, 5 or 9 fixed layouts.
    std::function<int()> Layout = [] { return 0; };
    // Panes in a column beside the picture (5-pane layout).
    std::function<bool()> Vertical = [] { return false; };
    std::function<void(const std::string& hostId, const std::string& channelId)> PlayInSelectedPane;
    std::function<bool(const std::string& channelId)> IsPlaying = [](const std::string&) { return false; };
    std::function<bool()> HasIdlePane = [] { return false; };
    std::function<QPoint(int left, int top, int width, int height)> PlaceNearIcon;
    // Plays the channel in an idle pane moved to at.
    std::function<void(const std::string& hostId, const std::string& channelId, QPoint at)> PlayInIdlePane;
    // Moves the pane that plays the channel to at.
    std::function<void(const std::string& channelId, QPoint at)> MovePane;
};

class TMapImageList : public QObject {
public:
    static constexpr const char* kAlreadyOnMap = "地图上已有此节点";
    static constexpr const char* kNoPlayRight = "此通道无播放权限";
    static constexpr const char* kAlreadyPlaying = "此通道已在播放";

    explicit TMapImageList(TPublicInfo& info);
    ~TMapImageList() override;

    void Init(QWidget* panel, QLabel* picture, QMenu* iconMenu, QMenu* mapMenu);

    // Nothing for nil or a picture that cannot be had (the previous map stays).
    void LoadMap(TMapInfo* map);
    TMapImage* AddBranchIcon(const TBranch* branch);
    TMapImage* AddChannelIcon(const TRemoteChannel* channel);
    int SaveItems();
    void RemoveSelectedIcon();
    void ClearMap();
    TMapImage* FindIcon(int kind, const std::string& objectId);
    void ZoomIn();
    void ZoomOut();
    void PlaceVideoPanes();
    // Centres the picture at zoom 1 and puts the icons shown now back on
    // their points, unsaved ones included (a resize in edit mode).
    void Recentre();

    // Event handlers (picture points are relative to the picture control).
    void IconPress(TMapImage* icon, Qt::MouseButton button, QPoint screen);
    void IconMove(TMapImage* icon, QPoint screen);
    void IconRelease(TMapImage* icon);
    void PictureDoubleClick();
    void PicturePress(Qt::MouseButton button, QPoint point, QPoint screen);
    void PictureMove(QPoint point);
    void PictureRelease();
    // Whether a drag from a tree view may end on the picture.
    bool AcceptsDrag(bool fromTreeView) const;
    // A tree node of kind (its state index) and id dropped at point.
    void Drop(int nodeKind, const std::string& id, QPoint point);

    int IconCount() const { return int(icons_.size()); }
    TMapImage* Icon(int index) const { return icons_[size_t(index)].get(); }
    QLabel* Picture() const { return picture_; }
    QWidget* Panel() const { return panel_; }

    double Zoom = 1.0;
    TMapImage* SelectedIcon = nullptr;
    QPoint DropPoint;
    bool MapLoaded = false;
    bool BackgroundDrag = false;
    bool EditMode = false;
    bool SkipNextPress = false;
    TMapInfo* CurrentMap = nullptr;
    TMapPanes Panes;
    // The pop-up for errors (the client's message window by default).
    std::function<void(const std::string& text)> ShowError;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TMapImage* NewIcon(int kind, const std::string& objectId, const QString& tip);
    QString ChannelTip(const TRemoteChannel& channel);
    QString IconFile(int kind) const;
    void RemoveIcons();
    void Rescale(double factor);
    void PlayFromIcon(TMapImage& icon);

    TPublicInfo& info_;
    QPointer<QWidget> panel_;
    QPointer<QLabel> picture_;
    QPointer<QMenu> iconMenu_;
    QPointer<QMenu> mapMenu_;
    std::vector<std::unique_ptr<TMapImage>> icons_;
};

}  // namespace Client
