#pragma once
// The dialog "修改用户": the add dialog's controls over one user of the
// list; the account is read-only and the passwords show "*****".
// GUI thread only.

#include "client/admin/Unit_Form_User_Add.h"

namespace Client {

class TUser;

class TForm_User_Update : public TForm_User_Add {
    Q_OBJECT
public:
    TForm_User_Update(TPublicInfo& info, TUser& user, QWidget* owner = nullptr);

protected:
    bool Apply() override;

private:
    TUser& user_;
};

}  // namespace Client
