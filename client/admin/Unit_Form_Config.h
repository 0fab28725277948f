#pragma once
// The configuration container: organisation, alarm configuration, record
// schedule, users, server programs and record server. GUI thread only.

#include "client/admin/Unit_Form_AdminContainer.h"

namespace Client {

class TForm_Config : public TForm_AdminContainer {
    Q_OBJECT
public:
    enum Page { kHost = 1, kAlarm = 2, kRecord = 3, kUser = 4, kSoftServer = 5, kRecordServer = 6 };

    explicit TForm_Config(TPublicInfo& info, QWidget* parent = nullptr);
    // The alarm configuration, record schedule and record-server pages come
    // from their own module, which plugs them in here.
    static void PlugPage(Page page, TPageFactory factory) { SetPageFactory("TForm_Config", page, std::move(factory)); }

public slots:
    void RzBmpButton_RemoteClick() { PressPage(kHost); }
    void Image_SoftServerClick() { PressPage(kSoftServer); }
    void RzBmpButton_TaskClick() { PressPage(kRecord); }
    void Image_Record_ServerClick() { PressPage(kRecordServer); }
    void RzBmpButton_AlarmClick() { PressPage(kAlarm); }
    void RzBmpButton_UserClick() { PressPage(kUser); }

protected:
    void AfterShow(int page, QWidget* form) override;
};

}  // namespace Client
