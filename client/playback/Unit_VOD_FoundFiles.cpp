/*
 * Shows the records of a file search in a grid and plays, downloads or locates the recording
 * behind a row. Fill adds one grid row and one copy in rows_ for each record, so a row number
 * means the same record in both; sorting or removing rows in one alone would break that. Row
 * actions check the number through File first, then work through the module's panes, environment
 * and download pool.
 */
#include "client/playback/Unit_VOD_FoundFiles.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/playback/Unit_VOD_FileText.h"
#include "client/playback/Unit_VOD_RePlayModule.h"
#include "client/widgets/Unit_Form_CheckGrid.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>

namespace Client {

namespace {
// The grid's 开始时间 and 结束时间 columns (after the tick column).
constexpr int kStartColumn = 6;
// The tick column is 0, so the texts given to AddRow start at column 1; StartTime is the sixth and
// EndTime the seventh. A text added before them in Fill shifts both constants.
constexpr int kEndColumn = 7;
}  // namespace

TVODFoundFiles::TVODFoundFiles(TRePlayModule& module, TCheckGrid& grid) : module_(module), grid_(grid) {
    // An argument vector, no shell.
    OpenFolder = [](const QString& folder) { QProcess::startDetached("xdg-open", {folder}); };
}

void TVODFoundFiles::Clear() {
    grid_.setRowCount(0);
    rows_.clear();
}

void TVODFoundFiles::Fill(TVODPlayFileList& list) {
    Clear();
    // Held over the whole loop, because file refers into the list until its copy is in rows_.
    std::lock_guard guard(list.Mutex());
    TPublicInfo& info = module_.Info;
    for (int i = 0; i < list.Count(); ++i) {
        const TVODPlayFile& file = *list.Items(i);
        // A recorder or channel missing from the lists shows as "未知", but the record still gets
        // its row, which keeps grid and rows_ in step.
        TRemoteHost* host = info.RemoteHostList.FindByID(file.HostID);
        TRemoteChannel* channel = info.RemoteChannelList.FindByID(file.ChannelID);
        const std::string duration = !file.StartTime.empty() && !file.EndTime.empty()
                                         ? TVODFileText::FormatDuration(file.EndTime, file.StartTime)
                                         : std::string();
        grid_.AddRow({file.FileName, TVODFileText::KindText(file.FileKind, file.Location),
                      host ? host->RemoteHostName : "未知", channel ? channel->ChannelName : "未知",
                      TVODFileText::LocationText(file.Location), file.StartTime, file.EndTime, duration});
        rows_.push_back(file);
    }
    // Dates and times show whole, whatever font the system falls back to.
    for (int column : {kStartColumn, kEndColumn}) grid_.WidenToText(column);
    grid_.FitLastColumn();
}

const TVODPlayFile* TVODFoundFiles::File(int row) const {
    // Covers the -1 that currentRow gives with nothing selected, as well as a row past the end.
    // The pointer goes into rows_, so it holds only until the next Fill or Clear.
    return row >= 0 && row < int(rows_.size()) ? &rows_[row] : nullptr;
}

const TVODPlayFile* TVODFoundFiles::Current() const { return File(grid_.currentRow()); }

void TVODFoundFiles::PlayRow(int row, bool untick) {
    const TVODPlayFile* file = File(row);
    TVODContext* pane = module_.Panes.Current();
    if (!file || !pane) return;
    // Done after both checks, so a row that cannot be played keeps its tick.
    if (untick) grid_.SetChecked(row, false);
    pane->PlayInstead(*file);
}

void TVODFoundFiles::PlayTicked() {
    std::vector<int> ticked;
    for (int row = 0; row < grid_.rowCount(); ++row)
        if (grid_.Checked(row) && File(row)) ticked.push_back(row);
    if (ticked.empty()) {
        module_.Env.Show("请选择一个文件", 2);
        return;
    }
    if (ticked.size() == 1) {
        PlayRow(ticked[0], true);
        return;
    }
    // With 7 panes playing, 10 ticked rows make 17 and are refused with their ticks kept; with 6
    // playing they make 16 and go ahead.
    if (int(ticked.size()) + module_.Panes.PlayingCount() > kPlayablePanes) {
        module_.Env.Show("选择文件数太多，超过播放窗口数", 2);
        return;
    }
    size_t next = 0;
    // Each idle pane takes the next ticked row, so the recordings fill the panes in grid order.
    // The loop ends when panes or rows run out, and a row that got no pane stays ticked.
    for (int i = 0; i < module_.Panes.Count() && next < ticked.size(); ++i) {
        TVODContext* pane = module_.Panes.Items(i);
        if (pane->Play.Playing) continue;
        const int row = ticked[next++];
        grid_.SetChecked(row, false);
        pane->PlayFile(rows_[row]);
        pane->UpdateTag();
    }
}

void TVODFoundFiles::DownloadRow(int row) {
    const TVODPlayFile* found = File(row);
    if (!found) return;
    const TVODPlayFile& file = *found;
    TVODEnv& env = module_.Env;
    // The file name identifies the download. If it is already running, the operator is told and no
    // second command is sent.
    if (module_.Downloads->AddDownload(file.FileName, 0) == TDownloadContextPool::Downloading) {
        env.Show("已在下载", 0);
        return;
    }
    TRemoteHost* host = env.FindHost(file.HostID);
    TRemoteChannel* channel = env.FindChannel(file.ChannelID);
    // The device kind hangs on the recorder, so it is looked up only once the host is found; the
    // command needs all three.
    TDDKObject* kind = host ? env.FindKind(host->ProductorID) : nullptr;
    if (!host || !channel || !kind) return;
    Lib::TZorvikPack pack;
    env.PutFile(pack, kind->DeviceKey, *host, *channel, file, 0);
    pack.SetFieldValue(1, "FilePath", env.UserFolder());
    // Only an answer of 1 brings the pop-up, while the log entry below is written whatever the
    // answer.
    if (env.CallControl(kind->DeviceKey, "VOD_Download", pack.GetText()) == 1) env.Show("开始下载", 0);
    env.Log(
        host->RemoteHostID, channel->ChannelID,
        "回放下载 （主机）" + host->RemoteHostName + " （通道）" + channel->ChannelName + " (文件)" + file.FileName);
}

void TVODFoundFiles::OpenRowFolder(int row) {
    const TVODPlayFile* file = File(row);
    if (!file) return;
    // Drops the file name from the path, so the check below is on the folder; the recording itself
    // may be gone.
    const QString folder = QFileInfo(QString::fromStdString(file->FileName)).absolutePath();
    if (QDir(folder).exists())
        OpenFolder(folder);
    else
        module_.Env.Show("路径不存在", 2);
}

// The menu must hold actions named N1, N2 and N3, as the results of findChild are used directly.
// With no row selected all three are disabled.
void TVODFoundFiles::EnableMenu(QMenu& menu) const {
    const TVODPlayFile* file = Current();
    const bool local = file && file->Location == 1;
    menu.findChild<QAction*>("N1")->setEnabled(file != nullptr);
    menu.findChild<QAction*>("N2")->setEnabled(file && !local);
    menu.findChild<QAction*>("N3")->setEnabled(local);
}

}  // namespace Client
