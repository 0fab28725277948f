#pragma once
// Where the alarm windows open from: the alarm strip of the live-view
// window (deal and play) and the alarm page of the management window.
// GUI thread only.

#include <QWidget>

namespace Client {

class TPublicInfo;
struct TRealPlayDialogs;

// The live-view window's alarm strip opens the deal and play windows over owner.
void ConnectAlarmDialogs(TPublicInfo& info, TRealPlayDialogs& dialogs, QWidget* owner);
// The alarm history page for the management window's alarm slot.
QWidget* CreateAlarmHistoryPage(TPublicInfo& info);

}  // namespace Client
