/*
 * Each alarm handler builds its window on the stack, copies the request into it and runs it
 * modally. The live-pane path instead crosses threads: it picks and starts a pane on the window's
 * own thread and carries the outcome back to the caller. The stored handlers hold info by
 * reference, so it must outlive them.
 */
#include "client/alarm/Unit_Handler_AlarmWindows.h"

#include "client/alarm/Unit_Form_AlarmDel.h"
#include "client/alarm/Unit_Form_AlarmPlay.h"
#include "client/alarm/Unit_Form_Manage_Alarm.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/liveview/Unit_Form_RealPlay.h"
#include "client/liveview/Unit_Handler_RTVContext.h"
#include "client/liveview/Unit_Handler_RTVContextList.h"
#include "client/liveview/Unit_Handler_RealPlayDialogs.h"

#include <QPointer>
#include <QThread>

namespace Client {

void ConnectAlarmDialogs(TPublicInfo& info, TRealPlayDialogs& dialogs, QWidget* owner) {
    QPointer<QWidget> parent(owner);
    dialogs.AlarmDeal = [&info, parent](const TAlarmDealRequest& request) {
        TForm_AlarmDeal dialog(info, parent);
        dialog.AlarmInfoID = request.AlarmInfoID;
        dialog.KindText = request.KindText;
        dialog.TimeText = request.TimeText;
        dialog.SourceText = request.SourceText;
        dialog.ContentText = request.ContentText;
        dialog.HostID = request.HostID;
        dialog.ChannelID = request.ChannelID;
        dialog.exec();
    };
    dialogs.AlarmPlay = [&info, parent](const std::string& hostId, const std::string& channelId) {
        TForm_AlarmPlay play(info, parent);
        play.HostID = hostId;
        play.ChannelID = channelId;
        play.exec();
    };
}

namespace {

constexpr int kLiveModule = 1;

// With panes playing, touring and idle in that order, the third is returned; without the idle one,
// the touring second. LayoutMode caps the search, so 4 looks at indexes 0 to 3 at most.
TRTVContext* FreeLivePane(TRTVContextList& panes) {
    TRTVContext* idle = nullptr;
    for (int i = 0; i < panes.LayoutMode && i < panes.Count(); ++i) {
        TRTVContext* pane = panes.Items(i);
        if (!pane || !pane->Play || pane->Play->Playing) continue;
        if (!pane->Play->InTour) return pane;
        if (!idle) idle = pane;
    }
    return idle;
}

}  // namespace

bool PlayAlarmInLivePane(TPublicInfo& info, TForm_RealPlay* live, const TRemoteChannel& channel) {
    // At shut-down the GUI thread may be waiting for the alarm thread.
    if (!live || info.CurrentModule != kLiveModule || info.Closing) return true;
    QPointer<TForm_RealPlay> window(live);
    bool played = true;
    auto play = [window, &played, channel] {
        if (!window) return;
        TRTVContext* pane = FreeLivePane(window->Panes());
        played = pane != nullptr;
        if (pane) pane->PlayChannel(channel.RemoteHostID, channel.ChannelID);
    };
    // A blocking queued call to the caller's own thread would deadlock, so that case runs
    // directly. Waiting also keeps the captured reference to played valid.
    if (QThread::currentThread() == live->thread())
        play();
    else
        QMetaObject::invokeMethod(live, play, Qt::BlockingQueuedConnection);
    return played;
}

QWidget* CreateAlarmHistoryPage(TPublicInfo& info) { return new TForm_Manage_Alarm(info); }

}  // namespace Client
