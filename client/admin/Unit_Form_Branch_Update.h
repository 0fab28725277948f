#pragma once
// The dialog "修改分支" over one branch of the list. GUI thread only.

#include "client/admin/Unit_Form_Branch_Add.h"

namespace Client {

class TForm_Branch_Update : public TForm_Branch_Add {
    Q_OBJECT
public:
    TForm_Branch_Update(TPublicInfo& info, TBranch& branch, QWidget* owner = nullptr);

protected:
    bool Apply() override;

private:
    TBranch& item_;
};

}  // namespace Client
