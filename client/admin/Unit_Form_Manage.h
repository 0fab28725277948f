#pragma once
// The management container: state, device plug-ins, online users, alarms
// and logs. GUI thread only.

#include "client/admin/Unit_Form_AdminContainer.h"

namespace Client {

class TForm_Manage : public TForm_AdminContainer {
    Q_OBJECT
public:
    enum Page { kDDK = 1, kState = 2, kLogin = 3, kAlarm = 4, kLog = 5 };

    explicit TForm_Manage(TPublicInfo& info, QWidget* parent = nullptr);
    // The alarm page comes from the alarm windows' module, which plugs it in.
    static void PlugPage(Page page, TPageFactory factory) { SetPageFactory("TForm_Manage", page, std::move(factory)); }
    // The refresh timers of the online-user and state pages stop (shut-down).
    void StopRefresh();

public slots:
    void RzBmpButton_StateClick() { PressPage(kState); }
    void RzBmpButton_DDKClick() { PressPage(kDDK); }
    void RzBmpButton_LoginClick() { PressPage(kLogin); }
    void RzBmpButton_AlarmClick() { PressPage(kAlarm); }
    void RzBmpButton_LogClick() { PressPage(kLog); }
};

}  // namespace Client
