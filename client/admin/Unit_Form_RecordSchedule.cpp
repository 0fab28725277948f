/*
 * Shows a channel tree with check boxes beside a week schedule and saves that one schedule for the
 * checked channels under a fixed store type. The first show builds the tree and later refresh
 * messages rebuild it. Clicking a channel loads its stored task into the week list; saving reads
 * the week list back and makes one task per checked channel. The clicked channel thus decides what
 * is displayed, the check marks what is written.
 */
#include "client/admin/Unit_Form_RecordSchedule.h"

#include "client/admin/Unit_Form_Template.h"
#include "client/admin/Unit_Form_WeekList.h"
#include "client/admin/Unit_Handler_PageWidgets.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/widgets/Unit_Handler_MyTree.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Client {

using namespace PageWidgets;

// The tree stays empty until the first show. The page registers under its role last, when the
// controls a refresh would touch exist.
TForm_RecordSchedule::TForm_RecordSchedule(TPublicInfo& info, int storeType, TWindowTargets::Role role, QWidget* parent)
    : QWidget(parent), info_(info), storeType_(storeType), role_(role), tree_(std::make_unique<TMyTree>(info)) {
    RzCheckTree_Remote = Named(new QTreeWidget(this), "RzCheckTree_Remote");
    RzCheckTree_Remote->setHeaderHidden(true);
    RzCheckTree_Remote->setFixedWidth(220);
    tree_->TreeView = RzCheckTree_Remote;
    WeekList = new TForm_WeekList(this, info.RecordTemplateList, false);
    RzBmpButton_RecordPlan = Button(this, "RzBmpButton_RecordPlan", "录像计划模板");
    RzBmpButton_OK = Button(this, "RzBmpButton_OK", "保存");

    auto* page = new QHBoxLayout(this);
    page->addWidget(RzCheckTree_Remote);
    right_ = new QVBoxLayout;
    right_->addWidget(new QLabel(QString::fromUtf8("请配置录像时间："), this));
    right_->addWidget(WeekList, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RzBmpButton_RecordPlan);
    buttons->addWidget(RzBmpButton_OK);
    right_->addLayout(buttons);
    page->addLayout(right_, 1);

    connect(RzCheckTree_Remote, &QTreeWidget::itemClicked, this, &TForm_RecordSchedule::RzCheckTree_RemoteClick);
    connect(RzBmpButton_RecordPlan, &QPushButton::clicked, this, &TForm_RecordSchedule::RzBmpButton_RecordPlanClick);
    connect(RzBmpButton_OK, &QPushButton::clicked, this, &TForm_RecordSchedule::RzBmpButton_OKClick);
    info_.Windows.Set(role_, this);
}

// Undoes the constructor's registration. It is defined here because unique_ptr needs the complete
// TMyTree, which the header only declares.
TForm_RecordSchedule::~TForm_RecordSchedule() { info_.Windows.Clear(role_, this); }

void TForm_RecordSchedule::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt sends a show event whenever the page reappears; the flag keeps that from rebuilding the
    // tree and losing the check marks.
    if (shown_) return;
    shown_ = true;
    FirstShow();
    LoadTree();
}

bool TForm_RecordSchedule::event(QEvent* event) {
    if (TWindowMessage::NumberOf(event) != WM_REFRESHFORMS) return QWidget::event(event);
    // Before the first show there is nothing to refresh, since showEvent will load the tree
    // anyway. The message counts as handled either way.
    if (shown_) LoadTree();
    return true;
}

void TForm_RecordSchedule::LoadTree() {
    tree_->Clear();
    tree_->LoadRemoteTree();
    // Checking a node checks its subtree; every node starts unchecked.
    for (QTreeWidgetItem* node : tree_->AllNodes()) {
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        node->setCheckState(0, Qt::Unchecked);
    }
    WeekList->LoadWeekList();
    RzCheckTree_Remote->expandAll();
}

std::vector<std::string> TForm_RecordSchedule::CheckedChannels() const {
    std::vector<std::string> ids;
    // Checked nodes of other kinds serve to check their subtree and add no id of their own.
    for (QTreeWidgetItem* node : tree_->AllNodes())
        if (TMyTree::StateIndex(node) == TMyTree::ChannelNode && node->checkState(0) == Qt::Checked)
            ids.push_back(TMyTree::NodeID(node));
    return ids;
}

void TForm_RecordSchedule::RzCheckTree_RemoteClick() {
    QTreeWidgetItem* node = RzCheckTree_Remote->currentItem();
    if (TMyTree::StateIndex(node) != TMyTree::ChannelNode) return;
    // The lookup needs the store type as well as the channel, so a task of the other store type is
    // not shown here. Without a task the week list goes back to its default.
    const TRecordTask* task = info_.RecordTaskList.Find(TMyTree::NodeID(node), storeType_);
    if (task)
        WeekList->ShowSchedule(task->Days());
    else
        WeekList->ShowDefault();
}

void TForm_RecordSchedule::RzBmpButton_RecordPlanClick() {
    TForm_Template editor(info_, TForm_Template::RecordTemplates, this);
    editor.exec();
    // exec returns when the editor closes, and the templates on offer may have changed by then.
    WeekList->LoadWeekList();
}

void TForm_RecordSchedule::RzBmpButton_OKClick() {
    const std::vector<std::string> channels = CheckedChannels();
    if (channels.empty()) {
        Error("没有选择通道");
        return;
    }
    TForm_WeekList::Week days;
    if (!WeekList->ReadSchedule(days)) {
        Error("请为每一天选择录像计划模板");
        return;
    }
    // Each channel gets its own task with the same seven days, index 0 being Monday and 6 Sunday.
    // Three checked channels give three tasks, handed over in a single update.
    TRecordTaskList tasks;
    for (const std::string& id : channels) {
        auto task = std::make_unique<TRecordTask>();
        task->ChannelID = id;
        task->Time_Monday = days[0];
        task->Time_Tuesday = days[1];
        task->Time_Wednesday = days[2];
        task->Time_Thursday = days[3];
        task->Time_Friday = days[4];
        task->Time_Saturday = days[5];
        task->Time_Sunday = days[6];
        task->StoreType = storeType_;
        tasks.Append(std::move(task));
    }
    if (info_.RecordTaskList.UpdateItems(tasks, storeType_) == 1)
        Inform("设置成功");
    else
        Error("设置失败");
}

}  // namespace Client
