// Renders the organisation tree with sample data into a PNG file of the
// folder given as the first argument.

#include "client/widgets/Unit_Handler_MyTree.h"
#include "client/core/Unit_Handler_PublicInfo.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>

using namespace Client;

namespace {

// Draws a 12 x 12 rounded square with a darker outline, centred on a transparent 16 x 16 pixmap.
// QPixmap needs a running QApplication, so this may be called only after main has created one.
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

// Fills the lists from the top down: B2 lies under B1, recorders name their branch and channels
// their recorder. An ID that names no entry would break these links.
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
        // The recorder is looked up without a check for null, so the hosts must be in the list
        // before the channels that refer to them.
        channel->RemoteHostName = info.RemoteHostList.FindByID(c.host)->RemoteHostName;
        info.RemoteChannelList.Append(std::move(channel));
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QDir out(argc > 1 ? argv[1] : ".");
    out.mkpath(".");
    // Declared before info, so that the folder is removed only after info has been destroyed.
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
    // Supplies the live state that the sample data lacks: C1 is playing, C2 is playing and
    // recording, and the other channels do neither. It has to be set before RefreshStates.
    tree.ChannelState = [](const std::string& id) {
        TMyTree::TChannelState state;
        state.Playing = id == "C1" || id == "C2";
        state.Recording = id == "C2";
        return state;
    };
    tree.LoadRemoteTree();
    tree.RefreshStates();
    // Expands only the nodes that exist at this moment, so it comes after the tree has been
    // loaded.
    view.expandAll();
    view.show();
    // Lets the pending show, layout and paint events run before the widget is grabbed.
    QCoreApplication::processEvents();
    // save() returns false when the file can't be written, and the exit code then becomes 1, so a
    // calling script can notice it.
    ok &= view.grab().save(out.filePath("organisation-tree.png"));

    std::printf("%s\n", ok ? "screenshots written" : "a screenshot could not be written");
    return ok ? 0 : 1;
}
