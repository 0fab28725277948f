#pragma once
// Where the alarm windows open from: the alarm strip of the live-view
// window (deal and play) and the alarm page of the management window; and
// where an arriving alarm's channel plays when its task asks for a live
// pane. GUI thread only, except PlayAlarmInLivePane.

#include <QWidget>

namespace Client {

class TForm_RealPlay;
class TPublicInfo;
class TRemoteChannel;
struct TRealPlayDialogs;

// The live-view window's alarm strip opens the deal and play windows over owner.
void ConnectAlarmDialogs(TPublicInfo& info, TRealPlayDialogs& dialogs, QWidget* owner);
// The alarm actor's live-pane action (its thread): while the live view is
// the current module, the channel plays in the first pane of the layout that
// neither plays nor tours, else in the first that does not play. False only
// when every pane of the layout plays.
bool PlayAlarmInLivePane(TPublicInfo& info, TForm_RealPlay* live, const TRemoteChannel& channel);
// The alarm history page for the management window's alarm slot.
QWidget* CreateAlarmHistoryPage(TPublicInfo& info);

}  // namespace Client
