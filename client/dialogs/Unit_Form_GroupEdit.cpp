/*
 * Creates or changes a named group of channels, for cycling previews or for favourites. The kind
 * selects the lists used, and the presence of a default name among the texts selects between a new
 * group and the one in editedId_. Channels are copied from the device tree on the left to the flat
 * tree on the right, which holds the selection until Apply. Apply stores the group first and then
 * its members, because these are filed under the ID that storing the group leaves in savedId_.
 */
#include "client/dialogs/Unit_Form_GroupEdit.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/dialogs/Unit_Handler_DialogKit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace Client {

namespace {

QTreeWidget* Tree(QWidget* parent, const char* name) {
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(name);
    tree->setHeaderHidden(true);
    return tree;
}

QGroupBox* Framed(QWidget* parent, const char* title, QWidget* content) {
    auto* box = new QGroupBox(QString::fromUtf8(title), parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    // The tree was created under another parent and moves into the box, which from then on owns
    // it.
    content->setParent(box);
    layout->addWidget(content);
    return box;
}

// Stores a new group, or changes the stored group id (which must still exist).
template <class Group, class GroupList>
bool StoreGroup(GroupList& list, const std::string& id, const std::string& name, const std::string& code, int interval,
                std::string& savedId) {
    // Changes are made on a separate object, so a refused Update does not leave the stored group
    // half edited.
    auto group = std::make_unique<Group>();
    if (!id.empty()) {
        Group* stored = list.FindByID(id);
        if (!stored) return false;
        *group = *stored;
    } else {
        // The operator's code is set on a new group only; a changed one keeps the code it had.
        group->Code = code;
    }
    group->PreviewGroupName = name;
    group->Comment.clear();
    // Compiled only for group types that have an Intervals member, so one template serves both
    // kinds.
    if constexpr (requires { group->Intervals; }) group->Intervals = interval;
    if (!id.empty()) {
        if (list.Update(*group) != 1) return false;
        savedId = id;
        return true;
    }
    // After a successful Add the list owns the group, hence the release below; on failure the
    // unique_ptr still frees it. The ID is read after Add, since nothing here sets it.
    if (list.Add(group.get()) != 1) return false;
    savedId = group.release()->PreviewGroupID;
    return true;
}

template <class Item, class ItemList>
bool StoreItems(ItemList& list, const std::string& id, const std::vector<std::string>& channels) {
    // Builds the complete new membership and hands it over in one call, in the order of the
    // channels. An empty selection passes an empty list.
    ItemList members;
    for (const std::string& channel : channels) {
        auto item = std::make_unique<Item>();
        item->PreviewGroupID = id;
        item->ChannelID = channel;
        members.Append(std::move(item));
    }
    return list.UpdateItems(members, id) == 1;
}

template <class ItemList>
std::vector<std::string> Members(ItemList& list, const std::string& id) {
    std::vector<std::string> channels;
    list.ForEach([&](auto& item) {
        if (item.PreviewGroupID == id) channels.push_back(item.ChannelID);
    });
    return channels;
}

}  // namespace

TForm_GroupEdit::TForm_GroupEdit(TPublicInfo& info, Kind kind, const TTexts& texts, QWidget* owner)
    : TForm_AdminDialog(owner, 525, 579), info_(info), kind_(kind), texts_(texts), left_(info), right_(info) {
    RzEdit_Name = new QLineEdit(Body());
    RzEdit_Name->setObjectName("RzEdit_Name");
    AddRow(texts.NameLabel, RzEdit_Name);
    // The interval box exists for cycling groups only, so other code must check the kind or the
    // pointer before using it.
    if (kind == Cycling) {
        // The order must match kIntervals, because the selected index is used to look up the
        // interval there.
        RzComboBox1 = DropDown(Body(), "RzComboBox1", {"10秒", "20秒", "30秒", "1分钟", "5分钟"});
        AddRow("轮循间隔：", RzComboBox1);
    }
    auto* trees = new QWidget(Body());
    auto* row = new QHBoxLayout(trees);
    row->setContentsMargins(0, 0, 0, 0);
    RzTreeView1 = Tree(trees, "RzTreeView1");
    RzTreeView2 = Tree(trees, "RzTreeView2");
    auto* buttons = new QWidget(trees);
    auto* column = new QVBoxLayout(buttons);
    RzButton_Add = new QPushButton(">>", buttons);
    RzButton_Add->setObjectName("RzButton_Add");
    RzButton_Del = new QPushButton("<<", buttons);
    RzButton_Del->setObjectName("RzButton_Del");
    column->addStretch();
    column->addWidget(RzButton_Add);
    column->addWidget(RzButton_Del);
    column->addStretch();
    row->addWidget(Framed(trees, "通道信息", RzTreeView1), 1);
    row->addWidget(buttons);
    row->addWidget(Framed(trees, texts.InfoLabel, RzTreeView2), 1);
    static_cast<QFormLayout*>(Body()->layout())->addRow(trees);
    left_.TreeView = RzTreeView1;
    right_.TreeView = RzTreeView2;
    connect(RzButton_Add, &QPushButton::clicked, this, &TForm_GroupEdit::RzButton_AddClick);
    connect(RzButton_Del, &QPushButton::clicked, this, &TForm_GroupEdit::RzButton_DelClick);
}

int TForm_GroupEdit::GroupCount() {
    return kind_ == Cycling ? info_.PreviewGroupList.Count() : info_.FavoriteList.Count();
}

void TForm_GroupEdit::showEvent(QShowEvent* event) {
    TForm_AdminDialog::showEvent(event);
    SetTitle(QString::fromUtf8(texts_.Title));
    // Forgetting the last stored ID lets a dialog that is shown again create another group instead
    // of changing the previous one.
    savedId_.clear();
    left_.Clear();
    left_.LoadRemoteTree();
    if (RzTreeView1->topLevelItemCount() > 0) RzTreeView1->topLevelItem(0)->setExpanded(true);
    right_.Clear();
    if (texts_.DefaultName) {
        // The suggested name ends in the group count plus one: with three groups present the
        // suffix is 4. It is only a proposal and is not checked for being unique.
        RzEdit_Name->setText(QString::fromUtf8(texts_.DefaultName) + QString::number(GroupCount() + 1));
        if (RzComboBox1) RzComboBox1->setCurrentIndex(0);
        return;
    }
    ShowGroup();
}

// Fills the dialog from the group in editedId_, which has to be set before showing. If that group
// no longer exists, the method returns with the right tree still empty.
void TForm_GroupEdit::ShowGroup() {
    std::vector<std::string> channels;
    if (kind_ == Cycling) {
        TPreviewGroup* group = info_.PreviewGroupList.FindByID(editedId_);
        if (!group) return;
        RzEdit_Name->setText(Q(group->PreviewGroupName));
        // Turns the stored interval into its position in kIntervals, the reverse of the lookup in
        // SaveGroup.
        const int* at = std::find(std::begin(kIntervals), std::end(kIntervals), group->Intervals);
        if (at != std::end(kIntervals)) RzComboBox1->setCurrentIndex(int(at - std::begin(kIntervals)));
        channels = Members(info_.PreviewGroupItemList, editedId_);
    } else {
        TFavorite* group = info_.FavoriteList.FindByID(editedId_);
        if (!group) return;
        RzEdit_Name->setText(Q(group->PreviewGroupName));
        channels = Members(info_.FavoriteItemList, editedId_);
    }
    for (const std::string& channel : channels) AddChannel(channel);
}

// Reads the top-level nodes of the right tree from top to bottom, so the order shown is the order
// saved.
std::vector<std::string> TForm_GroupEdit::ChosenChannels() const {
    std::vector<std::string> channels;
    for (int i = 0; i < RzTreeView2->topLevelItemCount(); ++i)
        channels.push_back(TMyTree::NodeID(RzTreeView2->topLevelItem(i)));
    return channels;
}

// Unknown, locked and already chosen channels are not added.
void TForm_GroupEdit::AddChannel(const std::string& channelId) {
    std::vector<std::string> chosen = ChosenChannels();
    if (std::find(chosen.begin(), chosen.end(), channelId) != chosen.end()) return;
    // No parent node is given, as ChosenChannels looks at top-level nodes alone.
    right_.AddChannelNode(nullptr, info_.RemoteChannelList.FindByID(channelId));
}

void TForm_GroupEdit::RzButton_AddClick() {
    TClickGuard guard(addTag_);
    if (guard.Busy()) return;
    QTreeWidgetItem* node = RzTreeView1->currentItem();
    if (!node) {
        ShowError("请选择一个通道或主机");
        return;
    }
    std::string id = TMyTree::NodeID(node);
    if (TMyTree::StateIndex(node) == TMyTree::ChannelNode) {
        AddChannel(id);
    } else if (TMyTree::StateIndex(node) == TMyTree::HostNode) {
        TRemoteHost* host = info_.RemoteHostList.FindByID(id);
        // A recorder that has vanished from the list counts as having no channels, so nothing is
        // added.
        int count = host ? host->ChannelCount : 0;
        // Channel indexes start at 1: a recorder with four channels is asked for 1 to 4, and an
        // index without a channel is passed over.
        for (int index = 1; index <= count; ++index)
            if (TRemoteChannel* channel = info_.RemoteChannelList.FindByHostIndex(id, index))
                AddChannel(channel->ChannelID);
    }
}

void TForm_GroupEdit::RzButton_DelClick() {
    TClickGuard guard(delTag_);
    if (guard.Busy()) return;
    QTreeWidgetItem* node = RzTreeView2->currentItem();
    if (!node) {
        ShowError("请选择一个通道");
        return;
    }
    // Takes the channel out of the selection only; the stored group is untouched until Apply.
    delete node;
}

bool TForm_GroupEdit::SaveGroup(const std::string& name) {
    // After a new group was stored in this showing, a retry changes it.
    std::string id = !savedId_.empty() ? savedId_ : texts_.DefaultName ? std::string() : editedId_;
    std::string code = info_.OperatorCode();
    bool saved = false;
    if (kind_ == Cycling) {
        // Without a selected entry the index is -1, which is raised to 0 so that the first
        // interval is used.
        int interval = kIntervals[std::max(0, RzComboBox1->currentIndex())];
        saved = StoreGroup<TPreviewGroup>(info_.PreviewGroupList, id, name, code, interval, savedId_);
    } else {
        saved = StoreGroup<TFavorite>(info_.FavoriteList, id, name, code, 0, savedId_);
    }
    if (!saved) ShowError(texts_.GroupFailed);
    return saved;
}

// Needs savedId_ from a successful SaveGroup, as the members are stored under that ID.
bool TForm_GroupEdit::SaveItems() {
    std::vector<std::string> channels = ChosenChannels();
    bool saved = kind_ == Cycling ? StoreItems<TPreviewGroupItem>(info_.PreviewGroupItemList, savedId_, channels)
                                  : StoreItems<TFavoriteItem>(info_.FavoriteItemList, savedId_, channels);
    if (!saved) ShowError(texts_.ItemsFailed);
    return saved;
}

bool TForm_GroupEdit::Apply() {
    std::string name = S(RzEdit_Name->text());
    if (name.empty()) {
        ShowError(texts_.EmptyName);
        return false;
    }
    // If the group is refused, its members are not attempted. If only the members fail, the group
    // stays stored and savedId_ keeps its ID for the next attempt.
    return SaveGroup(name) && SaveItems();
}

}  // namespace Client
