#pragma once
// The configuration container: organisation, alarm configuration, record
// schedule, users, server programs and record server. GUI thread only.

#include "client/admin/Unit_Form_AdminContainer.h"

namespace Client {

class TForm_Config : public TForm_AdminContainer {
    Q_OBJECT
public:
    explicit TForm_Config(TPublicInfo& info, QWidget* parent = nullptr);

public slots:
    void RzBmpButton_RemoteClick() { PressPage(1); }
    void Image_SoftServerClick() { PressPage(5); }
    void RzBmpButton_TaskClick() { PressPage(3); }
    void Image_Record_ServerClick() { PressPage(6); }
    void RzBmpButton_AlarmClick() { PressPage(2); }
    void RzBmpButton_UserClick() { PressPage(4); }

protected:
    void AfterShow(int page, QWidget* form) override;
};

}  // namespace Client
