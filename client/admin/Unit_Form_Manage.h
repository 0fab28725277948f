#pragma once
// The management container: state, device plug-ins, online users, alarms
// and logs. GUI thread only.

#include "client/admin/Unit_Form_AdminContainer.h"

namespace Client {

class TForm_Manage : public TForm_AdminContainer {
    Q_OBJECT
public:
    explicit TForm_Manage(TPublicInfo& info, QWidget* parent = nullptr);
    // The refresh timers of the online-user and state pages stop (shut-down).
    void StopRefresh();

public slots:
    void RzBmpButton_StateClick() { PressPage(2); }
    void RzBmpButton_DDKClick() { PressPage(1); }
    void RzBmpButton_LoginClick() { PressPage(3); }
    void RzBmpButton_AlarmClick() { PressPage(4); }
    void RzBmpButton_LogClick() { PressPage(5); }
};

}  // namespace Client
