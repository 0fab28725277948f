/*
 * Offers a tree of recorders, or of recorders with their channels, and gathers the ids of the
 * ticked nodes. The caller sets TargetLevel, DeviceKind and CheckAll first; showEvent then builds
 * the tree through Prepare, and Apply fills result_ for Result.
 */
#include "client/admin/Unit_Form_CopyAlarmTask.h"

#include "client/admin/Unit_Handler_PageWidgets.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/widgets/Unit_Handler_MyTree.h"

#include <QTreeWidget>

namespace Client {

using namespace PageWidgets;

TForm_CopyAlarmTask::TForm_CopyAlarmTask(TPublicInfo& info, QWidget* owner)
    : TForm_AdminDialog(owner, 320, 460), info_(info), tree_(std::make_unique<TMyTree>(info)) {
    setObjectName("TForm_CopyAlarmTask");
    SetTitle(QString::fromUtf8("复制"));
    RzCheckTree_Remote = Named(new QTreeWidget(Body()), "RzCheckTree_Remote");
    RzCheckTree_Remote->setHeaderHidden(true);
    RzCheckTree_Remote->setMinimumHeight(340);
    AddRow("", RzCheckTree_Remote);
    // tree_ works on this widget, so it must be set before Prepare loads anything.
    tree_->TreeView = RzCheckTree_Remote;
}

TForm_CopyAlarmTask::~TForm_CopyAlarmTask() = default;

// The tree is built before the base class handles the show, so each showing starts from the
// options set last.
void TForm_CopyAlarmTask::showEvent(QShowEvent* event) {
    Prepare();
    TForm_AdminDialog::showEvent(event);
}

void TForm_CopyAlarmTask::Prepare() {
    tree_->Clear();
    if (TargetLevel == Channels)
        tree_->LoadRemoteTree();
    else
        tree_->LoadRemoteTreeBare();
    // Deleting an item also deletes its children. Going through the list from the back reaches the
    // children before their host, so no pointer is read after its item is gone.
    std::vector<QTreeWidgetItem*> nodes = tree_->AllNodes();
    // Only recorders of the source's device kind are offered.
    for (auto at = nodes.rbegin(); at != nodes.rend(); ++at) {
        if (TMyTree::StateIndex(*at) != TMyTree::HostNode) continue;
        const TRemoteHost* host = info_.RemoteHostList.FindByID(TMyTree::NodeID(*at));
        if (!host || host->ProductorID != DeviceKind) delete *at;
    }
    // The nodes are fetched again because the earlier list still holds the deleted ones. With
    // auto-tristate a parent's check follows its children and passes its own on to them.
    for (QTreeWidgetItem* node : tree_->AllNodes()) {
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        node->setCheckState(0, CheckAll ? Qt::Checked : Qt::Unchecked);
    }
    RzCheckTree_Remote->expandAll();
}

bool TForm_CopyAlarmTask::Apply() {
    result_.clear();
    // Ticked nodes of other levels are passed over: at channel level a ticked host adds only its
    // channels.
    const int kind = TargetLevel == Channels ? TMyTree::ChannelNode : TMyTree::HostNode;
    for (QTreeWidgetItem* node : tree_->AllNodes())
        if (TMyTree::StateIndex(node) == kind && node->checkState(0) == Qt::Checked)
            result_.push_back(TMyTree::NodeID(node));
    if (result_.empty()) {
        Error(TargetLevel == Channels ? "请选择通道" : "请选择主机");
        return false;
    }
    return true;
}

}  // namespace Client
