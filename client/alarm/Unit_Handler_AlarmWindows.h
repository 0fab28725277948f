#pragma once
// Where the alarm windows open from: the alarm strip of the live-view
// window (deal and play) and the alarm page of the management window.
// GUI thread only.

#include <QWidget>

namespace Client {

class TPublicInfo;
class TAlarmStrip;

// The strip's deal and play buttons open their modal windows over owner.
void ConnectAlarmStrip(TPublicInfo& info, TAlarmStrip& strip, QWidget* owner);
// The alarm history page for the management window's alarm slot.
QWidget* CreateAlarmHistoryPage(TPublicInfo& info);

}  // namespace Client
