#pragma once
// The dialog "修改服务器" over one server program of the list; its device
// model stays as it is. GUI thread only.

#include "client/admin/Unit_Form_SoftServer_Add.h"

namespace Client {

class TForm_SoftServer_Update : public TForm_SoftServer_Add {
    Q_OBJECT
public:
    TForm_SoftServer_Update(TPublicInfo& info, TSoftServer& server, QWidget* owner = nullptr);

protected:
    bool Apply() override;

private:
    TSoftServer& item_;
};

}  // namespace Client
