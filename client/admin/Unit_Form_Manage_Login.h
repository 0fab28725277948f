#pragma once
// The online-user page: the users logged in to the service, refreshed
// every 5 seconds. GUI thread only.

#include "client/admin/Unit_Handler_OnlineUsers.h"

#include <QTimer>
#include <QWidget>

namespace Client {

class TPublicInfo;
class TCheckGrid;

class TForm_Manage_Login : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Manage_Login(TPublicInfo& info, QWidget* parent = nullptr);

    // The client's shut-down: no more refreshes.
    void StopRefresh();

    TOnlineUsers Users;
    TCheckGrid* ctGrid;
    QTimer* Timer1;

public slots:
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool shown_ = false;
};

}  // namespace Client
