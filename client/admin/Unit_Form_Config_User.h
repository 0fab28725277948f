#pragma once
// The user page of the configuration container: the users on the left, the
// picked user's function rights and device rights on the right.
// GUI thread only.

#include "client/admin/Unit_Handler_UserPage.h"

#include <QWidget>

class QPushButton;

namespace Client {

class TPublicInfo;
class TCheckGrid;
class TCheckTreeView;
class TUser;

class TForm_Config_User : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Config_User(TPublicInfo& info, QWidget* parent = nullptr);
    ~TForm_Config_User() override;

    void LoadUsers();
    // The user of the grid's selected row; null when none.
    TUser* SelectedUser() const;

    TUserPage Page;
    TCheckGrid* ctGrid_User;
    TCheckTreeView* ctTree1;
    TCheckTreeView* ctTree2;
    QPushButton* RzBmpButton_User_Add;
    QPushButton* RzBmpButton_User_Update;
    QPushButton* RzBmpButton_User_Del;
    QPushButton* RzBmpButton_User_Fresh;
    QPushButton* RzBmpButton1;
    QPushButton* RzBmpButton2;

public slots:
    void RzBmpButton_User_AddClick();
    void RzBmpButton_User_UpdateClick();
    void RzBmpButton_User_DelClick();
    void ctGrid_UserClick();
    void RzBmpButton1Click();
    void RzBmpButton2Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void WriteRow(int row, const TUser& user);

    TPublicInfo& info_;
    bool shown_ = false;
};

}  // namespace Client
