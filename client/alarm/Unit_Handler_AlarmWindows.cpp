#include "client/alarm/Unit_Handler_AlarmWindows.h"

#include "client/alarm/Unit_Form_AlarmDel.h"
#include "client/alarm/Unit_Form_AlarmPlay.h"
#include "client/alarm/Unit_Form_Manage_Alarm.h"
#include "client/liveview/Unit_Handler_RealPlayDialogs.h"

#include <QPointer>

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

QWidget* CreateAlarmHistoryPage(TPublicInfo& info) { return new TForm_Manage_Alarm(info); }

}  // namespace Client
