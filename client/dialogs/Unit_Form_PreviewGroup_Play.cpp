/*
 * Shows the live layout as a miniature and lets the user mark the idle panes a cycling group will
 * use. The layout is the snapshot handed to the constructor, and each showing rebuilds one button
 * per pane from it. The colour kept for a pane is also its state: clicks switch it between kIdle
 * and kChosen, and Apply collects the panes that are kChosen. Buttons and colours are parallel
 * vectors with the pane number as index.
 */
#include "client/dialogs/Unit_Form_PreviewGroup_Play.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/dialogs/Unit_Handler_DialogKit.h"

#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Client {

// These colours are compared as states in PaneClick and Apply, so the four must stay different
// from each other.
const QColor TForm_PreviewGroup_Play::kChosen(0, 0, 255);
const QColor TForm_PreviewGroup_Play::kIdle(150, 150, 150);
const QColor TForm_PreviewGroup_Play::kPlaying(0, 254, 254);
const QColor TForm_PreviewGroup_Play::kCycling(128, 0, 0);

namespace {

QWidget* Legend(QWidget* parent) {
    auto* legend = new QWidget(parent);
    auto* grid = new QGridLayout(legend);
    grid->setContentsMargins(0, 0, 0, 0);
    const std::pair<QColor, const char*> entries[] = {{TForm_PreviewGroup_Play::kChosen, "选中状态"},
                                                      {TForm_PreviewGroup_Play::kIdle, "空闲状态"},
                                                      {TForm_PreviewGroup_Play::kPlaying, "已播放"},
                                                      {TForm_PreviewGroup_Play::kCycling, "已轮循"}};
    int row = 0;
    for (const auto& [color, text] : entries) {
        auto* square = new QLabel(legend);
        square->setFixedSize(14, 14);
        square->setStyleSheet(QString("background-color: %1; border: 1px solid black;").arg(color.name()));
        grid->addWidget(square, row, 0);
        grid->addWidget(new QLabel(QString::fromUtf8(text), legend), row++, 1);
    }
    return legend;
}

// Maps a layout coordinate to the miniature, rounding down: a left edge of 960 in an area 1920
// wide gives 960 * 289 / 1920 = 144. The product is taken in 64 bits so it cannot overflow an int,
// and an empty area gives 0 instead of dividing by zero.
int Scale(int value, int miniature, int area) { return area > 0 ? int(qint64(value) * miniature / area) : 0; }

}  // namespace

TForm_PreviewGroup_Play::TForm_PreviewGroup_Play(TPublicInfo& info, TPaneLayoutView panes, QWidget* owner)
    : TForm_AdminDialog(owner, 463, 267), info_(info), panes_(std::move(panes)) {
    setObjectName("TForm_PreviewGroup_Play");
    SetTitle(QString::fromUtf8("轮循"));
    auto* row = new QWidget(Body());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* left = new QWidget(row);
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QString::fromUtf8("选择播放窗口"), left));
    RzPanel_Window = new QFrame(left);
    RzPanel_Window->setObjectName("RzPanel_Window");
    RzPanel_Window->setFixedSize(kMiniatureWidth, kMiniatureHeight);
    RzPanel_Window->setFrameShape(QFrame::Box);
    column->addWidget(RzPanel_Window);
    layout->addWidget(left);
    layout->addWidget(Legend(row));
    // The cast relies on the body having a form layout; the single-widget row spans both of its
    // columns.
    static_cast<QFormLayout*>(Body()->layout())->addRow(row);
}

// Null for an index outside the current miniatures, and for every index before the first showing.
// PaneClick uses this as its range check.
QPushButton* TForm_PreviewGroup_Play::Pane(int index) const {
    return index >= 0 && index < int(miniatures_.size()) ? miniatures_[size_t(index)] : nullptr;
}

QColor TForm_PreviewGroup_Play::PaneColor(int index) const {
    return index >= 0 && index < int(colors_.size()) ? colors_[size_t(index)] : QColor();
}

// Sets state and look together, so the stored colour and the visible one cannot drift apart. The
// index is not checked here; callers pass one that is in both vectors.
void TForm_PreviewGroup_Play::Paint(int index, const QColor& color, const QString& caption) {
    QPushButton* pane = miniatures_[size_t(index)];
    colors_[size_t(index)] = color;
    pane->setText(caption);
    // Of the four states only kIdle (lightness 150) gets black text; kChosen and kPlaying lie near
    // 127 and kCycling at 64, so their captions are white.
    const char* ink = color.lightness() > 140 ? "black" : "white";
    pane->setStyleSheet(QString("background-color: %1; color: %2; border: 1px inset #606060;").arg(color.name(), ink));
}

void TForm_PreviewGroup_Play::showEvent(QShowEvent* event) {
    TForm_AdminDialog::showEvent(event);
    SetTitle(QString::fromUtf8("轮循"));
    // Buttons of an earlier showing are deleted first, which also removes them from the panel and
    // drops their click connections. Choices made in that showing are lost.
    for (QPushButton* pane : miniatures_) delete pane;
    miniatures_.clear();
    // Sized before the loop because Paint writes into it by index.
    colors_.assign(panes_.Panes.size(), kIdle);
    const QSize area = panes_.Area;
    for (size_t i = 0; i < panes_.Panes.size(); ++i) {
        const TPaneView& view = panes_.Panes[i];
        auto* pane = new QPushButton(RzPanel_Window);
        pane->setObjectName(QString("Panel_Window%1").arg(i));
        pane->setFlat(true);
        pane->setGeometry(Scale(view.Bounds.left(), kMiniatureWidth, area.width()),
                          Scale(view.Bounds.top(), kMiniatureHeight, area.height()),
                          Scale(view.Bounds.width(), kMiniatureWidth, area.width()),
                          Scale(view.Bounds.height(), kMiniatureHeight, area.height()));
        connect(pane, &QPushButton::clicked, this, [this, i] { PaneClick(int(i)); });
        // Must come before Paint, which looks the button up in this vector.
        miniatures_.push_back(pane);
        // The panel's other children are already shown when this event arrives, so a button added
        // now stays hidden unless shown explicitly.
        pane->show();
        // Cycling is tested first, so a pane that is both in a tour and playing counts as cycling.
        // When the group or channel is not in the client's lists, its id serves as the caption.
        if (view.InTour) {
            TPreviewGroup* group = info_.PreviewGroupList.FindByID(view.TourGroupID);
            Paint(int(i), kCycling, Q(group ? group->PreviewGroupName : view.TourGroupID));
        } else if (view.Playing) {
            TRemoteChannel* channel = info_.RemoteChannelList.FindByID(view.ChannelID);
            Paint(int(i), kPlaying, Q(channel ? channel->ChannelName : view.ChannelID));
        } else {
            Paint(int(i), kIdle, QString());
        }
    }
}

void TForm_PreviewGroup_Play::PaneClick(int index) {
    if (!Pane(index)) return;
    QColor color = colors_[size_t(index)];
    if (color == kIdle)
        Paint(index, kChosen, QString());
    else if (color == kChosen)
        Paint(index, kIdle, QString());
    else
        ShowError("此窗口已被占用");
}

// Chosen is rebuilt on each call, in rising pane order: with panes 0 and 2 marked it becomes {0,
// 2}. An empty choice is refused.
bool TForm_PreviewGroup_Play::Apply() {
    Chosen.clear();
    for (size_t i = 0; i < colors_.size(); ++i)
        if (colors_[i] == kChosen) Chosen.push_back(int(i));
    if (Chosen.empty()) {
        ShowError("请选择窗口");
        return false;
    }
    return true;
}

}  // namespace Client
