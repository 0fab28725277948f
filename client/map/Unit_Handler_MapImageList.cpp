/*
 * Shows one map picture in a panel with a label for each branch or channel icon, and turns mouse
 * and drag events into moves, map changes and playback. An icon's Item holds its point in unzoomed
 * picture pixels, while its label sits in panel coordinates at the picture's corner plus that
 * point times Zoom. LoadMap rebuilds the icons from the stored list; later additions, moves and
 * deletions touch only icons_ until SaveItems hands over the whole set. EditMode decides whether a
 * press on an icon drags it or acts on it, and playback goes through the Panes hooks.
 */
#include "client/map/Unit_Handler_MapImageList.h"

#include "client/widgets/Unit_Handler_MyTree.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QThread>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace Client {

namespace {

int Round(double value) { return int(std::nearbyint(value)); }

// A plain marker when the icon bitmap is missing from Image/.
QPixmap FallbackIcon(int kind) {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(kind == 0 ? QColor(40, 120, 200) : QColor(220, 80, 40));
    painter.setPen(Qt::white);
    painter.drawEllipse(2, 2, 20, 20);
    return pixmap;
}

// An icon may go away while its own mouse event runs (a branch icon loads
// another map): its control is hidden now and freed by the event loop.
void DropLabel(QLabel* label) {
    if (!label) return;
    label->hide();
    label->deleteLater();
}

}  // namespace

TMapImageList::TMapImageList(TPublicInfo& info) : info_(info) {
    ShowError = [](const std::string& text) { Lib::ShowMsnMessage(text, 2); };
}

TMapImageList::~TMapImageList() { RemoveIcons(); }

void TMapImageList::Init(QWidget* panel, QLabel* picture, QMenu* iconMenu, QMenu* mapMenu) {
    panel_ = panel;
    picture_ = picture;
    iconMenu_ = iconMenu;
    mapMenu_ = mapMenu;
    if (picture_) {
        picture_->installEventFilter(this);
        picture_->setAcceptDrops(true);
    }
}

QString TMapImageList::IconFile(int kind) const {
    return QString::fromStdString(info_.HomeFolder + (kind == 0 ? "Image/Branch.bmp" : "Image/RemoteChannel.bmp"));
}

QString TMapImageList::ChannelTip(const TRemoteChannel& channel) {
    TRemoteHost* host = info_.RemoteHostList.FindByID(channel.RemoteHostID);
    std::string tip = host ? channel.ChannelName + "(" + host->RemoteHostName + ")" : channel.ChannelName;
    return QString::fromStdString(tip);
}

void TMapImageList::RemoveIcons() {
    for (auto& icon : icons_) DropLabel(icon->Image);
    icons_.clear();
    // It points into icons_, so it must not outlive the clear.
    SelectedIcon = nullptr;
}

void TMapImageList::LoadMap(TMapInfo* map) {
    if (!map) return;
    // The alarm actor asks from its own thread; widgets live on the GUI thread.
    if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread()) {
        // The caller blocks until the GUI thread has finished the load, so the GUI thread must not
        // be waiting for that caller, and map has to stay valid meanwhile.
        QMetaObject::invokeMethod(
            this, [this, map] { LoadMap(map); }, Qt::BlockingQueuedConnection);
        return;
    }
    if (!picture_ || !panel_) return;
    std::string local = info_.MapInfoList.LocalFile(map->MapFilePath);
    std::error_code error;
    // The download runs only when there is no local file yet. Returning here or on an unreadable
    // picture changes nothing on show, as the state is set only further down.
    if (local.empty() || (!std::filesystem::exists(local, error) && info_.MapInfoList.DownloadDitMap(*map) != 1))
        return;
    QPixmap pixmap(QString::fromStdString(local));
    if (pixmap.isNull()) return;
    picture_->setScaledContents(false);
    picture_->setPixmap(pixmap);
    picture_->resize(pixmap.size());
    // The picture is centred before the icons are placed, because they are offset from its corner.
    // In a panel 1000 wide, a picture 800 wide goes to x 100 and an icon with X 50 to 150; a
    // picture 1200 wide starts at -100.
    picture_->move((panel_->width() - pixmap.width()) / 2, (panel_->height() - pixmap.height()) / 2);
    MapLoaded = true;
    CurrentMap = map;
    Zoom = 1.0;
    RemoveIcons();
    info_.MapInfoItemList.ForEach([&](TMapInfoItem& item) {
        if (item.MapID != map->MapID) return;
        TMapImage* icon = nullptr;
        if (item.ObjectKind == 0) {
            if (TBranch* branch = info_.BranchList.FindByID(item.ObjectID))
                icon = NewIcon(0, item.ObjectID, QString::fromStdString(branch->BranchName));
        } else if (item.ObjectKind == 1) {
            if (TRemoteChannel* channel = info_.RemoteChannelList.FindByID(item.ObjectID))
                icon = NewIcon(1, item.ObjectID, ChannelTip(*channel));
        }
        // A stored item whose branch or channel is not in its list gets no icon, and so is not
        // part of the next SaveItems.
        if (!icon) return;
        icon->Item = item;
        icon->Image->move(picture_->x() + item.X, picture_->y() + item.Y);
    });
}

TMapImage* TMapImageList::NewIcon(int kind, const std::string& objectId, const QString& tip) {
    if (!panel_) return nullptr;
    auto icon = std::make_unique<TMapImage>();
    icon->Image = new QLabel(panel_);
    icon->Image->setObjectName(QString::fromStdString((kind == 0 ? "MapIcon_Branch_" : "MapIcon_Channel_") + objectId));
    QPixmap pixmap(IconFile(kind));
    if (pixmap.isNull()) pixmap = FallbackIcon(kind);
    icon->Image->setPixmap(pixmap);
    icon->Image->resize(pixmap.size());
    icon->Image->setCursor(Qt::PointingHandCursor);
    icon->Image->setToolTip(tip);
    icon->Image->installEventFilter(this);
    icon->Image->show();
    // Over the picture, under the video panes that dock or float over the map.
    if (picture_ && picture_->parentWidget() == panel_) {
        // The first call puts the icon right below the picture, the second puts the picture right
        // below the icon. The two end up adjacent without the icon being raised over the panel's
        // other children. stackUnder needs siblings, hence the parent check.
        icon->Image->stackUnder(picture_);
        picture_->stackUnder(icon->Image);
    } else {
        icon->Image->lower();
    }
    icon->Item.ObjectKind = kind;
    icon->Item.ObjectID = objectId;
    if (CurrentMap) icon->Item.MapID = CurrentMap->MapID;
    icons_.push_back(std::move(icon));
    return icons_.back().get();
}

// DropPoint must be set before the call; it is relative to the picture, so at zoom 1 it serves
// directly as the stored point. A null branch, as from a failed lookup, adds nothing.
TMapImage* TMapImageList::AddBranchIcon(const TBranch* branch) {
    if (!branch || !picture_) return nullptr;
    TMapImage* icon = NewIcon(0, branch->BranchID, QString::fromStdString(branch->BranchName));
    if (!icon) return nullptr;
    icon->Image->move(picture_->x() + DropPoint.x(), picture_->y() + DropPoint.y());
    icon->Item.X = DropPoint.x();
    icon->Item.Y = DropPoint.y();
    return icon;
}

TMapImage* TMapImageList::AddChannelIcon(const TRemoteChannel* channel) {
    if (!channel || !picture_) return nullptr;
    TMapImage* icon = NewIcon(1, channel->ChannelID, ChannelTip(*channel));
    if (!icon) return nullptr;
    icon->Image->move(picture_->x() + DropPoint.x(), picture_->y() + DropPoint.y());
    icon->Item.X = DropPoint.x();
    icon->Item.Y = DropPoint.y();
    return icon;
}

// Sends copies of the icons on show, unsaved ones included, so a map with its icons all deleted
// sends an empty set. Returns RelateDit's result, or 0 when there is no map; TMapEditor takes 1 as
// success.
int TMapImageList::SaveItems() {
    if (!CurrentMap) return 0;
    TMapInfoItemList items;
    for (auto& icon : icons_) items.Append(std::make_unique<TMapInfoItem>(icon->Item));
    return info_.MapInfoItemList.RelateDit(CurrentMap->MapID, items);
}

// Icons are compared by address, so a null selection removes nothing. The stored list is left as
// it is until SaveItems.
void TMapImageList::RemoveSelectedIcon() {
    auto at = std::find_if(icons_.begin(), icons_.end(), [&](auto& icon) { return icon.get() == SelectedIcon; });
    if (at != icons_.end()) {
        DropLabel((*at)->Image);
        icons_.erase(at);
    }
    SelectedIcon = nullptr;
}

void TMapImageList::ClearMap() {
    if (picture_) picture_->clear();
    CurrentMap = nullptr;
    MapLoaded = false;
    RemoveIcons();
}

TMapImage* TMapImageList::FindIcon(int kind, const std::string& objectId) {
    for (auto& icon : icons_)
        if (icon->Item.ObjectKind == kind && icon->Item.ObjectID == objectId) return icon.get();
    return nullptr;
}

// Callers set Zoom first, since the icons are placed from Zoom and not from their last positions;
// rounding therefore does not build up in them. With Zoom 1.5 and the picture at left 0, X 100
// puts the icon at 150.
void TMapImageList::Rescale(double factor) {
    // Only the drawing is stretched; the label's pixmap keeps its own size, from which Recentre
    // restores zoom 1.
    picture_->setScaledContents(true);
    picture_->resize(Round(picture_->width() * factor), Round(picture_->height() * factor));
    int left = picture_->width() < panel_->width() ? (panel_->width() - picture_->width()) / 2 : 0;
    int top = picture_->height() < panel_->height() ? (panel_->height() - picture_->height()) / 2 : 0;
    picture_->move(left, top);
    for (auto& icon : icons_) icon->Image->move(Round(icon->Item.X * Zoom) + left, Round(icon->Item.Y * Zoom) + top);
}

void TMapImageList::ZoomIn() {
    if (EditMode || !MapLoaded || !picture_ || !panel_) return;
    // The limit is tested before the step: in a panel 800 wide, a picture 8000 wide still grows to
    // 12000, and the next call stops.
    if (picture_->width() > panel_->width() * 10 || picture_->height() > panel_->height() * 10) return;
    Zoom = Zoom * 1.5;
    Rescale(1.5);
}

void TMapImageList::ZoomOut() {
    if (EditMode || !MapLoaded || !picture_ || !panel_) return;
    if (picture_->width() < panel_->width() / 10 || picture_->height() < panel_->height() / 10) return;
    Zoom = Zoom * 2 / 3;
    Rescale(2.0 / 3.0);
}

void TMapImageList::Recentre() {
    if (!MapLoaded || !picture_ || !panel_) return;
    QPixmap pixmap = picture_->pixmap();
    picture_->setScaledContents(false);
    picture_->resize(pixmap.size());
    picture_->move((panel_->width() - pixmap.width()) / 2, (panel_->height() - pixmap.height()) / 2);
    Zoom = 1.0;
    for (auto& icon : icons_) icon->Image->move(picture_->x() + icon->Item.X, picture_->y() + icon->Item.Y);
}

void TMapImageList::PlaceVideoPanes() {
    if (!Panes.PlaceNearIcon || !Panes.MovePane) return;
    for (auto& icon : icons_) {
        if (icon->Item.ObjectKind != 1 || !info_.RemoteChannelList.FindByID(icon->Item.ObjectID)) continue;
        if (!Panes.IsPlaying(icon->Item.ObjectID)) continue;
        QRect r = icon->Image->geometry();
        Panes.MovePane(icon->Item.ObjectID, Panes.PlaceNearIcon(r.x(), r.y(), r.width(), r.height()));
    }
}

// In the fixed layouts the selected pane takes the channel, and a refusal there is silent. In the
// floating layout a missing right or a channel already playing is reported, and only an idle pane
// is used, placed beside the icon; with none idle nothing happens.
void TMapImageList::PlayFromIcon(TMapImage& icon) {
    TRemoteChannel* channel = info_.RemoteChannelList.FindByID(icon.Item.ObjectID);
    if (!channel) return;
    if (Panes.Layout() != 0) {
        if (Panes.PlayInSelectedPane) Panes.PlayInSelectedPane(channel->RemoteHostID, channel->ChannelID);
        return;
    }
    if (!info_.CompetenceList.CanPlay(info_.CurrentUser->Code, 2, channel->ChannelID)) {
        ShowError(kNoPlayRight);
        return;
    }
    if (Panes.IsPlaying(channel->ChannelID)) {
        ShowError(kAlreadyPlaying);
        return;
    }
    if (!Panes.HasIdlePane() || !Panes.PlayInIdlePane) return;
    QRect r = icon.Image->geometry();
    QPoint at = Panes.PlaceNearIcon ? Panes.PlaceNearIcon(r.x(), r.y(), r.width(), r.height()) : QPoint(0, 0);
    Panes.PlayInIdlePane(channel->RemoteHostID, channel->ChannelID, at);
}

void TMapImageList::IconPress(TMapImage* icon, Qt::MouseButton button, QPoint screen) {
    SelectedIcon = icon;
    if (EditMode) {
        if (button == Qt::LeftButton) {
            icon->Dragging = true;
            // Screen points are used because the label moves under the cursor, which would shift
            // points relative to it.
            icon->DragPoint = screen;
        } else if (button == Qt::RightButton && iconMenu_) {
            iconMenu_->popup(screen);
        }
        return;
    }
    if (button != Qt::LeftButton) return;
    if (icon->Item.ObjectKind == 0) {
        TMapInfo* map = info_.MapInfoList.FindByBranch(icon->Item.ObjectID);
        if (map && map != CurrentMap) LoadMap(map);
    } else if (icon->Item.ObjectKind == 1) {
        PlayFromIcon(*icon);
    }
}

void TMapImageList::IconMove(TMapImage* icon, QPoint screen) {
    if (!EditMode || !icon->Dragging || !picture_ || !panel_) return;
    int dx = screen.x() - icon->DragPoint.x();
    int dy = screen.y() - icon->DragPoint.y();
    // Moved on even if the step is refused below, so each move adds only the distance since the
    // last event.
    icon->DragPoint = screen;
    QRect r = icon->Image->geometry();
    QRect pic = picture_->geometry();
    int left = r.x() + dx;
    // The axes are tested apart, so an icon stopped at one edge still slides along it. In a panel
    // 1000 wide with the picture at x 100 and 800 wide, the left of a 24 wide icon may run from
    // 101 to 875.
    if (left > std::max(0, pic.x()) &&
        left < std::min(panel_->width() - r.width(), pic.x() + pic.width() - r.width())) {
        icon->Image->move(left, icon->Image->y());
        icon->Item.X += dx;
    }
    int top = r.y() + dy;
    if (top > std::max(0, pic.y()) &&
        top < std::min(panel_->height() - r.height(), pic.y() + pic.height() - r.height())) {
        icon->Image->move(icon->Image->x(), top);
        icon->Item.Y += dy;
    }
}

void TMapImageList::IconRelease(TMapImage* icon) { icon->Dragging = false; }

void TMapImageList::PictureDoubleClick() { SkipNextPress = true; }

void TMapImageList::PicturePress(Qt::MouseButton button, QPoint point, QPoint screen) {
    if (SkipNextPress) {
        SkipNextPress = false;
        return;
    }
    BackgroundDrag = true;
    // Serves twice: as the anchor of a background drag and as the point where an icon added from
    // the map menu goes.
    DropPoint = point;
    if (picture_) picture_->setCursor(Qt::PointingHandCursor);
    if (button == Qt::RightButton && EditMode && mapMenu_) mapMenu_->popup(screen);
}

void TMapImageList::PictureRelease() {
    BackgroundDrag = false;
    if (picture_) picture_->setCursor(Qt::ArrowCursor);
}

void TMapImageList::PictureMove(QPoint point) {
    if (!BackgroundDrag || !MapLoaded || !picture_ || !panel_) return;
    int w = 0, h = 0;
    int layout = Panes.Layout();
    // The area left for the map depends on the layout. A panel of 1000 x 800 gives 800 x 800 in
    // layout 5 with the panes in a column, and 800 x 640 in layout 9.
    if (EditMode || layout == 0) {
        w = panel_->width();
        h = panel_->height();
    } else if (layout == 5) {
        w = Panes.Vertical() ? panel_->width() * 4 / 5 : panel_->width();
        h = Panes.Vertical() ? panel_->height() : panel_->height() * 4 / 5;
    } else if (layout == 9) {
        w = panel_->width() * 4 / 5;
        h = panel_->height() * 4 / 5;
    }
    // The points are relative to the picture, which moves along, so after each step the cursor is
    // back over DropPoint and the anchor needs no update.
    int dx = point.x() - DropPoint.x();
    int dy = point.y() - DropPoint.y();
    int left = picture_->x() + dx;
    int top = picture_->y() + dy;
    int spanX = w - picture_->width();
    int spanY = h - picture_->height();
    // A larger picture must go on covering the area and a smaller one must stay inside it. With w
    // 800, a picture 1200 wide gives spanX -400 and a left from -400 to 0; one 300 wide gives a
    // left from 0 to 500. Leaving the range on one axis drops the whole step.
    if (left < std::min(0, spanX) || left > std::max(0, spanX) || top < std::min(0, spanY) || top > std::max(0, spanY))
        return;
    picture_->move(left, top);
    for (auto& icon : icons_) icon->Image->move(icon->Image->x() + dx, icon->Image->y() + dy);
}

bool TMapImageList::AcceptsDrag(bool fromTreeView) const { return EditMode && fromTreeView && MapLoaded; }

void TMapImageList::Drop(int nodeKind, const std::string& id, QPoint point) {
    if (!AcceptsDrag(true)) return;
    if (nodeKind == TMyTree::BranchNode) {
        // A branch is not put on its own map; such a drop is ignored without a message.
        if (CurrentMap && CurrentMap->BranchID == id) return;
        DropPoint = point;
        if (FindIcon(0, id))
            ShowError(kAlreadyOnMap);
        else
            AddBranchIcon(info_.BranchList.FindByID(id));
    } else if (nodeKind == TMyTree::ChannelNode) {
        DropPoint = point;
        if (FindIcon(1, id))
            ShowError(kAlreadyOnMap);
        else
            AddChannelIcon(info_.RemoteChannelList.FindByID(id));
    }
}

bool TMapImageList::eventFilter(QObject* watched, QEvent* event) {
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (watched == picture_) {
        switch (event->type()) {
            case QEvent::MouseButtonDblClick:
                PictureDoubleClick();
                return true;
            case QEvent::MouseButtonPress:
                PicturePress(mouse->button(), mouse->position().toPoint(), mouse->globalPosition().toPoint());
                return true;
            case QEvent::MouseMove:
                PictureMove(mouse->position().toPoint());
                return true;
            case QEvent::MouseButtonRelease:
                PictureRelease();
                return true;
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* drag = static_cast<QDragMoveEvent*>(event);
                bool fromTree = qobject_cast<QTreeWidget*>(drag->source()) != nullptr;
                if (AcceptsDrag(fromTree))
                    drag->acceptProposedAction();
                else
                    drag->ignore();
                return true;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                auto* tree = qobject_cast<QTreeWidget*>(drop->source());
                // The drag's data is not read: the dragged node is taken to be the tree's current
                // item.
                QTreeWidgetItem* node = tree ? tree->currentItem() : nullptr;
                if (node) Drop(TMyTree::StateIndex(node), TMyTree::NodeID(node), drop->position().toPoint());
                drop->acceptProposedAction();
                return true;
            }
            default:
                return false;
        }
    }
    for (auto& icon : icons_) {
        if (watched != icon->Image || !mouse) continue;
        TMapImage* target = icon.get();
        if (event->type() == QEvent::MouseButtonPress)
            IconPress(target, mouse->button(), mouse->globalPosition().toPoint());
        else if (event->type() == QEvent::MouseMove)
            IconMove(target, mouse->globalPosition().toPoint());
        else if (event->type() == QEvent::MouseButtonRelease)
            IconRelease(target);
        else
            return false;
        // Leaves the loop at once, as a press may have loaded another map and emptied icons_.
        return true;
    }
    return false;
}

}  // namespace Client
