// Renders the organisation tree and the map picture with sample data into
// PNG files of the folder given as the first argument.

#include "client/map/Unit_Handler_MapImageList.h"
#include "client/widgets/Unit_Handler_MyTree.h"
#include "client/core/Unit_Handler_PublicInfo.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <filesystem>

using namespace Client;

namespace {

QIcon Dot(QColor color) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(color.darker());
    painter.drawRoundedRect(2, 2, 12, 12, 3, 3);
    return QIcon(pixmap);
}

void SampleData(TPublicInfo& info) {
    info.BranchList.Append(std::make_unique<TBranch>(TBranch{"B1", "总部大楼", "-1", "0001", "", true}));
    info.BranchList.Append(std::make_unique<TBranch>(TBranch{"B2", "一号仓库", "B1", "0002", "", true}));
    struct Host {
        const char* id;
        const char* branch;
        const char* name;
        int online;
    } hosts[] = {{"H1", "B1", "大厅录像机", 1}, {"H2", "B1", "停车场录像机", 0}, {"H3", "B2", "仓库录像机", 1}};
    for (const Host& h : hosts) {
        auto host = std::make_unique<TRemoteHost>();
        host->RemoteHostID = h.id;
        host->BranchID = h.branch;
        host->RemoteHostName = h.name;
        host->MaintainStatus = h.online;
        info.RemoteHostList.Append(std::move(host));
    }
    struct Channel {
        const char* id;
        const char* host;
        const char* name;
        int index;
        int online;
    } channels[] = {{"C1", "H1", "正门", 1, 1}, {"C2", "H1", "前台", 2, 1},   {"C3", "H1", "电梯口", 3, 0},
                    {"C4", "H2", "入口", 1, 0}, {"C5", "H3", "货架区", 1, 1}, {"C6", "H3", "装卸区", 2, 1}};
    for (const Channel& c : channels) {
        auto channel = std::make_unique<TRemoteChannel>();
        channel->ChannelID = c.id;
        channel->RemoteHostID = c.host;
        channel->ChannelName = c.name;
        channel->ChannelIndex = c.index;
        channel->WorkState = c.online;
        channel->RemoteHostName = info.RemoteHostList.FindByID(c.host)->RemoteHostName;
        info.RemoteChannelList.Append(std::move(channel));
    }
}

void DrawFloorPlan(const QString& file) {
    QPixmap plan(520, 340);
    plan.fill(QColor(245, 242, 232));
    QPainter painter(&plan);
    painter.setPen(QPen(QColor(90, 90, 90), 4));
    painter.drawRect(10, 10, 500, 320);
    painter.drawLine(200, 10, 200, 200);
    painter.drawLine(10, 200, 360, 200);
    painter.drawLine(360, 200, 360, 330);
    painter.setPen(QColor(120, 120, 120));
    painter.drawText(QRect(10, 10, 190, 190), Qt::AlignCenter, QString::fromUtf8("大厅"));
    painter.drawText(QRect(200, 10, 310, 190), Qt::AlignCenter, QString::fromUtf8("办公区"));
    painter.drawText(QRect(10, 200, 350, 130), Qt::AlignCenter, QString::fromUtf8("停车场"));
    plan.save(file, "BMP");
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QDir out(argc > 1 ? argv[1] : ".");
    out.mkpath(".");
    QTemporaryDir home;
    TPublicInfo info(home.path().toStdString());
    SampleData(info);
    bool ok = true;

    QTreeWidget view;
    view.setObjectName("TreeView_Remote");
    view.setHeaderHidden(true);
    view.resize(260, 300);
    TMyTree tree(info);
    tree.TreeView = &view;
    tree.Images = {Dot(QColor(230, 170, 40)),  Dot(QColor(40, 150, 60)),  Dot(QColor(60, 120, 220)),
                   Dot(QColor(150, 90, 200)),  Dot(QColor(200, 80, 150)), Dot(QColor(150, 150, 150)),
                   Dot(QColor(190, 190, 190)), Dot(QColor(30, 200, 30)),  Dot(QColor(220, 40, 40)),
                   Dot(QColor(240, 120, 0))};
    tree.ChannelState = [](const std::string& id) {
        TMyTree::TChannelState state;
        state.Playing = id == "C1" || id == "C2";
        state.Recording = id == "C2";
        return state;
    };
    tree.LoadRemoteTree();
    tree.RefreshStates();
    view.expandAll();
    view.show();
    QCoreApplication::processEvents();
    ok &= view.grab().save(out.filePath("organisation-tree.png"));

    std::filesystem::create_directories(info.HomeFolder + "Map");
    DrawFloorPlan(QString::fromStdString(info.HomeFolder + "Map/floor.bmp"));
    auto* map = info.MapInfoList.Append(
        std::make_unique<TMapInfo>(TMapInfo{"M1", "D:\\Marlune\\Map\\floor.bmp", "B1", 0, ".bmp", true}));
    info.MapInfoItemList.Append(std::make_unique<TMapInfoItem>(TMapInfoItem{"M1", "B2", 0, 60, 240, true}));
    info.MapInfoItemList.Append(std::make_unique<TMapInfoItem>(TMapInfoItem{"M1", "C1", 1, 90, 170, true}));
    info.MapInfoItemList.Append(std::make_unique<TMapInfoItem>(TMapInfoItem{"M1", "C2", 1, 300, 90, true}));
    info.MapInfoItemList.Append(std::make_unique<TMapInfoItem>(TMapInfoItem{"M1", "C4", 1, 250, 280, true}));
    QWidget panel;
    panel.setObjectName("Panel_Map");
    panel.resize(640, 420);
    panel.setStyleSheet("QWidget#Panel_Map { background: #3a3f47; }");
    auto* picture = new QLabel(&panel);
    picture->setObjectName("Image_Map");
    TMapImageList pictures(info);
    pictures.Init(&panel, picture, nullptr, nullptr);
    panel.show();
    QCoreApplication::processEvents();
    pictures.LoadMap(map);
    QCoreApplication::processEvents();
    ok &= panel.grab().save(out.filePath("map-picture.png"));
    std::printf("%s\n", ok ? "screenshots written" : "a screenshot could not be written");
    return ok ? 0 : 1;
}
