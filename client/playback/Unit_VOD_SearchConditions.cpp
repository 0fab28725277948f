/*
 * Reads the search widgets into a query and starts the search. The combo boxes depend on each
 * other: the page decides the locations, and location and page together decide the kinds, so
 * refilling runs in that order. Start validates through MakeQuery, stores the mode and row for the
 * answer, clears the lists about to be refilled, and then sends through RunStep or directly.
 */
#include "client/playback/Unit_VOD_SearchConditions.h"

#include "client/playback/Unit_VOD_FileText.h"
#include "client/playback/Unit_VOD_RePlayModule.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <QTreeWidget>

namespace Client {

TVODSearchConditions::TVODSearchConditions(TRePlayModule& module, const TVODSearchWidgets& widgets)
    : module_(module), w_(widgets), search_(module.Env), tree_(module.Info) {
    tree_.TreeView = w_.Tree;
    // LiveChannelState is looked up on each call, so the application can link it after this object
    // is built; until then a default state is shown.
    tree_.ChannelState = [this](const std::string& channelId) {
        return module_.LiveChannelState ? module_.LiveChannelState(channelId) : TMyTree::TChannelState{};
    };
}

void TVODSearchConditions::LoadTree() {
    tree_.Clear();
    tree_.LoadRemoteTree();
    if (QTreeWidgetItem* top = w_.Tree->topLevelItem(0)) top->setExpanded(true);
}

void TVODSearchConditions::RefreshTreeStates() {
    // The timer is invalid before the first refresh, so that one always runs. It restarts after
    // the refresh, so the time spent refreshing doesn't count towards the second.
    if (treeRefreshed_.isValid() && treeRefreshed_.elapsed() <= 1000) return;
    tree_.RefreshStates();
    treeRefreshed_.start();
}

void TVODSearchConditions::RefillLocations(bool picturePage) {
    // Stored before RefillKinds runs below, which reads it to choose the entries.
    picturePage_ = picturePage;
    w_.Location->clear();
    // The order of the entries matters: Location() derives the code sent from the index, so a new
    // entry belongs at the end.
    w_.Location->addItem(QString::fromUtf8("本地"));
    if (!picturePage) {
        w_.Location->addItem(QString::fromUtf8("点播服务器"));
        w_.Location->addItem(QString::fromUtf8("远程主机"));
    }
    w_.Location->setCurrentIndex(0);
    RefillKinds();
}

void TVODSearchConditions::RefillKinds() {
    // Without a selection the index is -1 and Location() would give 0, which is none of the three
    // locations.
    if (w_.Location->currentIndex() < 0 && w_.Location->count() > 0) w_.Location->setCurrentIndex(0);
    w_.Kind->clear();
    for (auto& [text, code] : TVODFileText::KindEntries(Location(), picturePage_))
        w_.Kind->addItem(QString::fromStdString(text), code);
    if (w_.Kind->count() > 0) w_.Kind->setCurrentIndex(0);
}

void TVODSearchConditions::UpdateCalendarCaption() {
    w_.CalendarCaption->setText(
        QString::fromUtf8("%1年 %2月").arg(w_.Calendar->yearShown()).arg(w_.Calendar->monthShown()));
}

void TVODSearchConditions::ResetPickers(bool firstShow) {
    w_.EndDate->setDate(QDate::currentDate());
    w_.EndTime->setTime(QTime::currentTime());
    // Later shows keep the start the operator picked and move just the end forward to now.
    if (!firstShow) return;
    w_.StartDate->setDate(QDate::currentDate());
    w_.StartTime->setTime(QTime(0, 0, 0));
}

// Index 0 is sent as 1, index 2 as 3.
int TVODSearchConditions::Location() const { return w_.Location->currentIndex() + 1; }

// With no entry selected the data is an invalid variant, which converts to 0.
int TVODSearchConditions::FileKind() const { return w_.Kind->currentData().toInt(); }

std::string TVODSearchConditions::TimeText(const QDateEdit* date, const QTimeEdit* time) const {
    return (date->date().toString("yyyy-MM-dd") + " " + time->time().toString("HH:mm:ss")).toStdString();
}

bool TVODSearchConditions::MakeQuery(TVODSearchMode mode, int timeRow, TVODSearchQuery& query) {
    QTreeWidgetItem* node = w_.Tree->currentItem();
    // Host and group nodes can be current too, but their ID would not name a channel.
    if (!node || TMyTree::StateIndex(node) != TMyTree::ChannelNode) {
        module_.Env.Show("请选择通道", 1);
        return false;
    }
    if (mode == SearchTimeAxis && Location() == 3) {
        module_.Env.Show("时间轴方式不支持远程主机回放", 1);
        return false;
    }
    // An answer without a row has nowhere to be filed.
    if (mode == SearchTimeAxis && timeRow < 0) {
        module_.Env.Show("请选择时间轴", 1);
        return false;
    }
    query = TVODSearchQuery();
    query.ChannelID = TMyTree::NodeID(node);
    query.Location = Location();
    query.FileKind = FileKind();
    query.FileType = mode == SearchPictures ? 1 : 0;
    const QString key = w_.KeyStr->text();
    // The prompt sits in the box as real text, so it is compared and sent as an empty keyword.
    // Text that differs from it at all is sent as typed.
    query.KeyStr = key == QString::fromUtf8(kNoKeyword) ? std::string() : key.toStdString();
    if (mode == SearchTimeAxis) {
        // The pickers play no part here: selecting 1 May 2024 searches "2024-05-01 00:00:00" to
        // "2024-05-01 23:59:59".
        const QString day = w_.Calendar->selectedDate().toString("yyyy-MM-dd");
        query.StartTime = (day + " 00:00:00").toStdString();
        query.EndTime = (day + " 23:59:59").toStdString();
    } else {
        query.StartTime = TimeText(w_.StartDate, w_.StartTime);
        query.EndTime = TimeText(w_.EndDate, w_.EndTime);
    }
    return true;
}

void TVODSearchConditions::Prepare(TVODSearchMode mode) {
    if (mode == SearchFileList) {
        // The found-file rows go first, as they refer to records that the coming answer replaces.
        if (ClearFoundFiles) ClearFoundFiles();
        // These snapshots belong to recordings of the previous search.
        module_.Files.FileListQuickPictures.Clear();
    }
    if (mode == SearchPictures) module_.Files.PictureFiles.Clear();
    if ((mode == SearchTimeAxis || mode == SearchFileList) && HideQuickStrip) HideQuickStrip();
}

bool TVODSearchConditions::Start(TVODSearchMode mode, int timeRow) {
    TVODSearchQuery query;
    // Checked before anything is stored or cleared, so a refused search leaves the earlier results
    // and their mode and row intact.
    if (!MakeQuery(mode, timeRow, query)) return false;
    // The answer is filed by the mode and row stored here.
    module_.SearchMode = mode;
    module_.TimeRow = timeRow;
    Prepare(mode);
    // SearchNone still stores its mode and row above, but sends nothing.
    if (mode == SearchNone) return false;
    bool sent = false;
    // query and sent are captured by reference, so RunStep must run the step before returning and
    // not keep it for later.
    auto step = [&] { sent = search_.FindFiles(query); };
    if (RunStep)
        RunStep(step);
    else
        step();
    return sent;
}

}  // namespace Client
