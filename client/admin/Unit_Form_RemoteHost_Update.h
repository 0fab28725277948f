#pragma once
// The dialog "修改主机" over one recorder of the list. GUI thread only.

#include "client/admin/Unit_Form_RemoteHost_Add.h"

namespace Client {

class TForm_RemoteHost_Update : public TForm_RemoteHost_Add {
    Q_OBJECT
public:
    TForm_RemoteHost_Update(TPublicInfo& info, TRemoteHost& host, QWidget* owner = nullptr);

protected:
    bool Apply() override;

private:
    TRemoteHost& item_;
};

}  // namespace Client
