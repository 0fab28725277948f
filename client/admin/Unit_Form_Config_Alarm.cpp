/*
 * Edits the alarm task of one recorder or channel for one alarm kind. Selecting a tree node fills
 * the kind box, choosing a kind looks up the stored task, and ShowTask spreads it over the
 * controls; TaskOfControls goes the opposite way for saving and copying. Most handlers ask
 * SelectedObject and ChosenKind afresh instead of keeping the selection in fields. Copying to
 * other kinds takes what the controls show, while copying to other recorders or channels takes the
 * stored task. The tree and the boxes stay empty until the first show.
 */
#include "client/admin/Unit_Form_Config_Alarm.h"

#include "client/admin/Unit_Form_CopyAlarmTask.h"
#include "client/admin/Unit_Form_Template.h"
#include "client/admin/Unit_Form_WeekList.h"
#include "client/admin/Unit_Handler_PageWidgets.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/widgets/Unit_Handler_MyTree.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Client {

using namespace PageWidgets;

namespace {
// The preset box holds the numbers 1 to 128 at indexes 0 to 127, so a preset number is its index
// plus 1 wherever the two are converted.
constexpr int kPresets = 128;

// The range is set before the value because QSpinBox clamps a value to the range in force at that
// moment.
QSpinBox* Spin(QWidget* parent, const char* name, int low, int high, int start) {
    auto* spin = Named(new QSpinBox(parent), name);
    spin->setRange(low, high);
    spin->setValue(start);
    return spin;
}

// Index 0 is Monday and 6 is Sunday. ShowTask lists the days in the same order, so the two must
// change together.
void SetDays(TAlarmTask& task, const TForm_WeekList::Week& days) {
    task.Time_Monday = days[0];
    task.Time_Tuesday = days[1];
    task.Time_Wednesday = days[2];
    task.Time_Thursday = days[3];
    task.Time_Friday = days[4];
    task.Time_Saturday = days[5];
    task.Time_Sunday = days[6];
}
}  // namespace

TForm_Config_Alarm::TForm_Config_Alarm(TPublicInfo& info, QWidget* parent)
    : QWidget(parent), info_(info), tree_(std::make_unique<TMyTree>(info)) {
    setObjectName("TForm_Config_Alarm");
    RzTreeView_Remote = Named(new QTreeWidget(this), "RzTreeView_Remote");
    RzTreeView_Remote->setHeaderHidden(true);
    RzTreeView_Remote->setFixedWidth(220);
    // The tree helper works on this view, so it has to be set before LoadTree runs.
    tree_->TreeView = RzTreeView_Remote;
    WeekList = new TForm_WeekList(this, info.AlarmTemplateList, true);
    RzComboBox_AlarmKind = Named(new QComboBox(this), "RzComboBox_AlarmKind");
    RzLabel6 = Named(new QLabel(QString::fromUtf8("报警周期配置："), this), "RzLabel6");
    RzLabel2 = Named(new QLabel(QString::fromUtf8("报警联动配置："), this), "RzLabel2");
    RzCheckBox_IsText = Check(this, "RzCheckBox_IsText", "文字报警");
    RzEdit_IsText = Named(new QLineEdit(this), "RzEdit_IsText");
    // QLineEdit also cuts text set by code: a stored text of 120 characters would show, and be
    // saved again, as its first 100.
    RzEdit_IsText->setMaxLength(100);
    RzCheckBox_IsSound = Check(this, "RzCheckBox_IsSound", "声音报警");
    RzCheckBox_IsPicture = Check(this, "RzCheckBox_IsPicture", "抓图");
    RzSpinEdit_Picture = Spin(this, "RzSpinEdit_Picture", 1, 10, 1);
    RzSpinEdit_PictureTime = Spin(this, "RzSpinEdit_PictureTime", 0, 10, 0);
    RzCheckBox_IsRecord = Check(this, "RzCheckBox_IsRecord", "录像");
    // A stored value outside the range is clamped when ShowTask sets it: 5 shows as 10, and saving
    // then writes 10.
    RzSpinEdit_Record = Spin(this, "RzSpinEdit_Record", 10, 999, 30);
    RzCheckBox_IsPreset = Check(this, "RzCheckBox_IsPreset", "云台预置点");
    RzComboBox_Preset = Named(new QComboBox(this), "RzComboBox_Preset");
    RzCheckBox_IsVideo = Check(this, "RzCheckBox_IsVideo", "打开视频");
    RzRadioButton_Realplay = Named(new QRadioButton(QString::fromUtf8("实播模式"), this), "RzRadioButton_Realplay");
    RzRadioButton_Map = Named(new QRadioButton(QString::fromUtf8("电子地图模式"), this), "RzRadioButton_Map");
    RzRadioButton_Realplay->setChecked(true);
    RzComboBox_AlarmKind_Copy = Named(new QComboBox(this), "RzComboBox_AlarmKind_Copy");
    RzBmpButton_Copy = Button(this, "RzBmpButton_Copy", "复制");
    RzComboBox_Channel_Copy = Named(new QComboBox(this), "RzComboBox_Channel_Copy");
    // The order must match CopyTargets, because the box index is compared with those values
    // directly.
    for (const char* entry : {"不复制", "自定义", "全部"}) RzComboBox_Channel_Copy->addItem(QString::fromUtf8(entry));
    RzBmpButton_Save = Button(this, "RzBmpButton_Save", "保存");
    RzBitBtn1 = Button(this, "RzBitBtn1", "报警模板表");

    auto* page = new QHBoxLayout(this);
    page->addWidget(RzTreeView_Remote);
    auto* right = new QVBoxLayout;
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(QString::fromUtf8("报警类型选择："), this));
    kindRow->addWidget(RzComboBox_AlarmKind, 1);
    kindRow->addWidget(RzBitBtn1);
    right->addLayout(kindRow);
    right->addWidget(RzLabel6);
    right->addWidget(WeekList, 1);
    right->addWidget(RzLabel2);
    auto* actions = new QGridLayout;
    actions->addWidget(RzCheckBox_IsText, 0, 0);
    actions->addWidget(RzEdit_IsText, 0, 1, 1, 4);
    actions->addWidget(RzCheckBox_IsSound, 1, 0);
    actions->addWidget(RzCheckBox_IsPicture, 2, 0);
    actions->addWidget(RzSpinEdit_Picture, 2, 1);
    actions->addWidget(new QLabel(QString::fromUtf8("张,间隔"), this), 2, 2);
    actions->addWidget(RzSpinEdit_PictureTime, 2, 3);
    actions->addWidget(new QLabel(QString::fromUtf8("秒"), this), 2, 4);
    actions->addWidget(RzCheckBox_IsRecord, 3, 0);
    actions->addWidget(RzSpinEdit_Record, 3, 1);
    actions->addWidget(new QLabel(QString::fromUtf8("秒"), this), 3, 2);
    actions->addWidget(RzCheckBox_IsPreset, 4, 0);
    actions->addWidget(RzComboBox_Preset, 4, 1);
    actions->addWidget(RzCheckBox_IsVideo, 5, 0);
    actions->addWidget(RzRadioButton_Realplay, 5, 1);
    actions->addWidget(RzRadioButton_Map, 5, 2);
    right->addLayout(actions);
    auto* copyRow = new QHBoxLayout;
    copyRow->addWidget(new QLabel(QString::fromUtf8("复制到"), this));
    copyRow->addWidget(RzComboBox_AlarmKind_Copy);
    copyRow->addWidget(RzBmpButton_Copy);
    copyRow->addWidget(new QLabel(QString::fromUtf8("复制到"), this));
    copyRow->addWidget(RzComboBox_Channel_Copy);
    copyRow->addStretch();
    copyRow->addWidget(RzBmpButton_Save);
    right->addLayout(copyRow);
    page->addLayout(right, 1);

    connect(RzTreeView_Remote, &QTreeWidget::currentItemChanged, this, &TForm_Config_Alarm::RzTreeView_RemoteChange);
    // activated comes from the user's choice and not from setCurrentIndex, which is why
    // LoadAlarmKinds calls the handler itself.
    connect(RzComboBox_AlarmKind, &QComboBox::activated, this, &TForm_Config_Alarm::RzComboBox_AlarmKindChange);
    // clicked is not emitted by setChecked. With toggled, ShowTask would trigger the handler while
    // loading and the task's own text could be replaced by the kind's name.
    connect(RzCheckBox_IsText, &QCheckBox::clicked, this, &TForm_Config_Alarm::RzCheckBox_IsTextClick);
    connect(RzBmpButton_Save, &QPushButton::clicked, this, &TForm_Config_Alarm::RzBmpButton_SaveClick);
    connect(RzBmpButton_Copy, &QPushButton::clicked, this, &TForm_Config_Alarm::RzBmpButton_CopyClick);
    // activated also comes when the entry already shown is picked again, so the same copy can be
    // repeated without changing the entry first.
    connect(RzComboBox_Channel_Copy, &QComboBox::activated, this, &TForm_Config_Alarm::RzComboBox_Channel_CopyCloseUp);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TForm_Config_Alarm::RzBmpButton_RecordPlanClick);
    // The filter sees the mouse press before the box does, so the entries have their names by the
    // time the list opens.
    RzComboBox_Preset->installEventFilter(this);
    // The destructor withdraws this registration, so the target does not outlast the page.
    info_.Windows.Set(TWindowTargets::ConfigAlarm, this);
}

// The event is passed on after the renaming; swallowing it here would keep the list from opening.
bool TForm_Config_Alarm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == RzComboBox_Preset && event->type() == QEvent::MouseButtonPress) RzComboBox_PresetDropDown();
    return QWidget::eventFilter(watched, event);
}

TForm_Config_Alarm::~TForm_Config_Alarm() { info_.Windows.Clear(TWindowTargets::ConfigAlarm, this); }

void TForm_Config_Alarm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Loading happens once. Later shows keep the selection and any unsaved input, and the preset
    // box is not filled a second time.
    if (shown_) return;
    shown_ = true;
    LoadTree();
    WeekList->LoadWeekList();
    for (int i = 1; i <= kPresets; ++i) RzComboBox_Preset->addItem(QString::number(i));
    RzComboBox_Preset->setCurrentIndex(0);
}

bool TForm_Config_Alarm::event(QEvent* event) {
    if (TWindowMessage::NumberOf(event) != WM_REFRESHFORMS) return QWidget::event(event);
    // Before the first show there is nothing to refresh, since showEvent will load the tree
    // anyway. The message counts as handled in both cases.
    if (shown_) LoadTree();
    return true;
}

void TForm_Config_Alarm::LoadTree() {
    tree_->Clear();
    tree_->LoadRemoteTree();
    RzTreeView_Remote->expandAll();
}

// Nodes that are neither recorder nor channel give -1, and id is then left untouched. The results
// 0 and 1 are used directly as ObjectKind in the tasks and as the key for AlarmTaskList.Find.
int TForm_Config_Alarm::SelectedObject(std::string& id) const {
    QTreeWidgetItem* node = RzTreeView_Remote->currentItem();
    const int kind = TMyTree::StateIndex(node);
    if (kind != TMyTree::HostNode && kind != TMyTree::ChannelNode) return -1;
    id = TMyTree::NodeID(node);
    return kind == TMyTree::HostNode ? 0 : 1;
}

// Alarm kinds belong to a device kind, which is held by the recorder. A channel therefore goes
// through its recorder and asks for type 1, while a recorder asks for type 0. If the lookup fails
// or another node is chosen, the kind box keeps its entries, so later handlers check the selection
// again.
void TForm_Config_Alarm::RzTreeView_RemoteChange() {
    std::string id;
    const int object = SelectedObject(id);
    if (object == 0) {
        if (const TRemoteHost* host = info_.RemoteHostList.FindByID(id)) LoadAlarmKinds(host->ProductorID, 0);
    } else if (object == 1) {
        const TRemoteChannel* channel = info_.RemoteChannelList.FindByID(id);
        const TRemoteHost* host = channel ? info_.RemoteHostList.FindByID(channel->RemoteHostID) : nullptr;
        if (host) LoadAlarmKinds(host->ProductorID, 1);
    }
}

std::string TForm_Config_Alarm::ChosenKind() const {
    // The id is the item data that LoadAlarmKinds attached to each entry; the visible text is just
    // the name.
    return RzComboBox_AlarmKind->currentIndex() < 0 ? std::string()
                                                    : RzComboBox_AlarmKind->currentData().toString().toStdString();
}

void TForm_Config_Alarm::LoadAlarmKinds(const std::string& deviceId, int type) {
    RzComboBox_AlarmKind->clear();
    info_.AlarmKindList.ForEach([&](TAlarmKind& kind) {
        if (kind.DeviceID == deviceId && kind.AlarmKindType == type)
            RzComboBox_AlarmKind->addItem(QString::fromStdString(kind.AlarmKindName),
                                          QString::fromStdString(kind.AlarmKindID));
    });
    // With no matching kind the box stays empty, ChosenKind() returns an empty string, and saving
    // does nothing.
    if (RzComboBox_AlarmKind->count() == 0) return;
    RzComboBox_AlarmKind->setCurrentIndex(0);
    RzComboBox_AlarmKindChange();
}

void TForm_Config_Alarm::RzComboBox_AlarmKindChange() {
    std::string id;
    const int object = SelectedObject(id);
    const std::string kind = ChosenKind();
    if (object < 0 || kind.empty()) return;
    const QString name = RzComboBox_AlarmKind->currentText();
    RzLabel6->setText(name + QString::fromUtf8("_报警周期配置："));
    RzLabel2->setText(name + QString::fromUtf8("_报警联动配置："));
    // The copy box is rebuilt without the kind being edited. With kinds A, B, C and B chosen it
    // holds the entry for all kinds, then A and C. The first entry has no item data and is
    // recognised by its index 0.
    RzComboBox_AlarmKind_Copy->clear();
    RzComboBox_AlarmKind_Copy->addItem(QString::fromUtf8("全部报警类型"));
    for (int i = 0; i < RzComboBox_AlarmKind->count(); ++i)
        if (i != RzComboBox_AlarmKind->currentIndex())
            RzComboBox_AlarmKind_Copy->addItem(RzComboBox_AlarmKind->itemText(i), RzComboBox_AlarmKind->itemData(i));
    RzComboBox_AlarmKind_Copy->setCurrentIndex(0);
    ShowTask(info_.AlarmTaskList.Find(object, id, kind));
}

// A null task means nothing is stored for this object and kind. The controls then take the values
// of a default-constructed TAlarmTask and the week list shows its own default, so nothing remains
// from the task shown before.
void TForm_Config_Alarm::ShowTask(const TAlarmTask* task) {
    const TAlarmTask empty;
    const TAlarmTask& t = task ? *task : empty;
    if (task)
        WeekList->ShowSchedule({t.Time_Monday, t.Time_Tuesday, t.Time_Wednesday, t.Time_Thursday, t.Time_Friday,
                                t.Time_Saturday, t.Time_Sunday});
    else
        WeekList->ShowDefault();
    RzCheckBox_IsText->setChecked(t.IsTextAlarm);
    RzEdit_IsText->setText(QString::fromStdString(t.TextAlarmContext));
    RzCheckBox_IsSound->setChecked(t.IsSoundAlarm);
    RzCheckBox_IsPicture->setChecked(t.IsScrot);
    RzSpinEdit_Picture->setValue(t.ScrotNumber);
    RzSpinEdit_PictureTime->setValue(t.ScrotInterval);
    RzCheckBox_IsRecord->setChecked(t.IsVideo);
    RzSpinEdit_Record->setValue(t.VideoMinutes);
    RzCheckBox_IsPreset->setChecked(t.IsPTZPreset);
    // Preset 5 selects index 4. A stored 0 selects index -1, which is no entry, and TaskOfControls
    // turns that back into 0.
    RzComboBox_Preset->setCurrentIndex(task ? t.PTZPreset - 1 : 0);
    RzCheckBox_IsVideo->setChecked(t.IsRealplay);
    (t.RealplayModel != 0 ? RzRadioButton_Map : RzRadioButton_Realplay)->setChecked(true);
}

// Each click on the check box, ticking or unticking, puts the name of the chosen kind into the
// text field.
void TForm_Config_Alarm::RzCheckBox_IsTextClick() {
    if (!ChosenKind().empty()) RzEdit_IsText->setText(RzComboBox_AlarmKind->currentText());
}

// Names depend on the selected channel, so they are renewed at each opening. Numbers without a
// preset, and the whole list for a recorder, show the plain number. setItemText keeps the current
// index, so the choice survives the renaming.
void TForm_Config_Alarm::RzComboBox_PresetDropDown() {
    std::string id;
    const bool channel = SelectedObject(id) == 1;
    for (int i = 1; i <= kPresets && i <= RzComboBox_Preset->count(); ++i) {
        const TPreset* preset = channel ? info_.PresetList.Find(id, i) : nullptr;
        RzComboBox_Preset->setItemText(i - 1, preset ? QString::fromStdString(preset->PresetName) : QString::number(i));
    }
}

bool TForm_Config_Alarm::TaskOfControls(const std::string& kindId, TAlarmTask& task) const {
    std::string id;
    const int object = SelectedObject(id);
    if (object < 0) return false;
    TForm_WeekList::Week days;
    // An unreadable week schedule also gives false. Both checks come before the first assignment,
    // so a refused task is left unchanged.
    if (!WeekList->ReadSchedule(days)) return false;
    task.ObjectKind = object;
    task.ObjectID = id;
    task.AlarmKind = kindId;
    SetDays(task, days);
    task.IsTextAlarm = RzCheckBox_IsText->isChecked();
    task.TextAlarmContext = RzEdit_IsText->text().toStdString();
    task.IsSoundAlarm = RzCheckBox_IsSound->isChecked();
    task.IsScrot = RzCheckBox_IsPicture->isChecked();
    task.ScrotNumber = RzSpinEdit_Picture->value();
    task.ScrotInterval = RzSpinEdit_PictureTime->value();
    task.IsVideo = RzCheckBox_IsRecord->isChecked();
    task.VideoMinutes = RzSpinEdit_Record->value();
    task.IsPTZPreset = RzCheckBox_IsPreset->isChecked();
    task.PTZPreset = RzComboBox_Preset->currentIndex() + 1;
    // The page has no control for this column, so tasks built here carry false.
    task.IsMessage = false;
    task.IsRealplay = RzCheckBox_IsVideo->isChecked();
    task.RealplayModel = RzRadioButton_Map->isChecked() ? 1 : 0;
    return true;
}

void TForm_Config_Alarm::RzBmpButton_SaveClick() {
    const std::string kind = ChosenKind();
    TAlarmTask task;
    if (kind.empty()) return;
    if (!TaskOfControls(kind, task)) {
        // TaskOfControls has two reasons to fail. Asking for the selection again tells them apart:
        // with an object selected the schedule must be the cause and the user is told, otherwise
        // the click is ignored.
        std::string id;
        if (SelectedObject(id) >= 0) Error("请为每一天选择时间模板");
        return;
    }
    if (info_.AlarmTaskList.UpdateItems(task) == 1)
        Inform("设置成功");
    else
        Error("设置失败");
}

void TForm_Config_Alarm::SendCopies(TAlarmTaskList& tasks) {
    if (info_.AlarmTaskList.CopyItems(tasks) == 1)
        Inform("设置成功");
    else
        Error("设置失败");
}

// Builds the tasks from the controls, so unsaved input is copied as well. They all belong to the
// selected object and differ in the alarm kind alone.
void TForm_Config_Alarm::RzBmpButton_CopyClick() {
    std::string id;
    if (SelectedObject(id) < 0 || RzComboBox_AlarmKind->count() == 0) return;
    TAlarmTaskList tasks;
    auto add = [&](const QVariant& data) {
        auto task = std::make_unique<TAlarmTask>();
        if (TaskOfControls(data.toString().toStdString(), *task)) tasks.Append(std::move(task));
    };
    // Index 0 means all kinds and includes the one on display: three kinds in the box give three
    // tasks.
    if (RzComboBox_AlarmKind_Copy->currentIndex() > 0)
        add(RzComboBox_AlarmKind_Copy->currentData());
    else
        for (int i = 0; i < RzComboBox_AlarmKind->count(); ++i) add(RzComboBox_AlarmKind->itemData(i));
    // The list is empty when TaskOfControls refused, and then nothing is sent.
    if (tasks.Count() > 0) SendCopies(tasks);
}

void TForm_Config_Alarm::RzComboBox_Channel_CopyCloseUp() {
    const int entry = RzComboBox_Channel_Copy->currentIndex();
    // The first entry, NoCopy, and an empty box end here without a message.
    if (entry != ChosenTargets && entry != AllTargets) return;
    std::string id;
    const int object = SelectedObject(id);
    const std::string kind = ChosenKind();
    if (object < 0 || kind.empty()) {
        Error("请选择一个报警对象");
        return;
    }
    // The source is the task in the list, not the controls, so changes have to be saved before
    // they can be copied to other objects.
    const TAlarmTask* source = info_.AlarmTaskList.Find(object, id, kind);
    if (!source) {
        Error("当前报警对象没有配置");
        return;
    }
    // Taken by value because the dialog below runs its own event loop, in which the list may be
    // renewed and the pointer become stale.
    const TAlarmTask stored = *source;
    std::string hostId = id;
    if (object == 1)
        if (const TRemoteChannel* channel = info_.RemoteChannelList.FindByID(id)) hostId = channel->RemoteHostID;
    const TRemoteHost* host = info_.RemoteHostList.FindByID(hostId);
    const std::string deviceKind = host ? host->ProductorID : std::string();
    // The dialog is created once and reused, so its three inputs must be set before each exec;
    // otherwise it would run with those of the previous copy.
    if (!copyDialog_) copyDialog_ = new TForm_CopyAlarmTask(info_, this);
    copyDialog_->CheckAll = entry == AllTargets;
    copyDialog_->TargetLevel = object == 0 ? TForm_CopyAlarmTask::Recorders : TForm_CopyAlarmTask::Channels;
    copyDialog_->DeviceKind = deviceKind;
    if (copyDialog_->exec() != QDialog::Accepted) return;

    TAlarmTaskList tasks;
    for (const std::string& target : copyDialog_->Result()) {
        // Target recorders may be of another device kind than the source, so each brings its own.
        // Target channels all use the device kind of the source's recorder.
        std::string targetKind = deviceKind;
        if (object == 0)
            if (const TRemoteHost* h = info_.RemoteHostList.FindByID(target)) targetKind = h->ProductorID;
        info_.AlarmKindList.ForEach([&](TAlarmKind& alarmKind) {
            // Type 0 belongs to recorders and other types to channels. Each matching alarm kind of
            // the target gets a task, not just the one being edited: two recorders with five kinds
            // each make ten tasks, all with the stored settings.
            if (alarmKind.DeviceID != targetKind || (alarmKind.AlarmKindType != 0) != (object == 1)) return;
            auto task = std::make_unique<TAlarmTask>();
            task->CopyColumns(stored);
            // The object and kind are set after CopyColumns so that they name the target whatever
            // the copy brought along.
            task->ObjectKind = object;
            task->ObjectID = target;
            task->AlarmKind = alarmKind.AlarmKindID;
            tasks.Append(std::move(task));
        });
    }
    if (tasks.Count() > 0) SendCopies(tasks);
}

void TForm_Config_Alarm::RzBmpButton_RecordPlanClick() {
    TForm_Template editor(info_, TForm_Template::AlarmTemplates, this);
    editor.exec();
    // The editor may have changed the templates, so the week list is read again however the dialog
    // was closed.
    WeekList->LoadWeekList();
}

}  // namespace Client
