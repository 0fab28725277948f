/*
 * Keeps a grid of the logged-in users current: the first show fills it, and a timer that runs from
 * construction on, even while the page is hidden, refills it.
 */
#include "client/admin/Unit_Form_Manage_Login.h"

#include "client/widgets/Unit_Form_CheckGrid.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace Client {

TForm_Manage_Login::TForm_Manage_Login(TPublicInfo& info, QWidget* parent) : QWidget(parent), Users(info) {
    setObjectName("TForm_Manage_Login");
    ctGrid = new TCheckGrid(this, "ctGrid", {"用户名", "角色", "用户IP", "登陆时间"}, false);
    ctGrid->setAccessibleName(QString::fromUtf8("在线用户列表"));
    ctGrid->KeepLastColumnFilled();
    for (int c = 0; c < 3; ++c) ctGrid->setColumnWidth(c, 150);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ctGrid);
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(5000);
    connect(Timer1, &QTimer::timeout, this, &TForm_Manage_Login::Timer1Timer);
    Timer1->start();
}

void TForm_Manage_Login::StopRefresh() {
    // The timer goes first, so that no later tick calls Refresh on the stopped list.
    Timer1->stop();
    Users.Stop();
}

void TForm_Manage_Login::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    // Spares the user the wait for the first tick, up to 5 seconds.
    Timer1Timer();
}

void TForm_Manage_Login::Timer1Timer() {
    // Without a new list the old rows stay.
    if (!Users.Refresh()) return;
    ctGrid->Clear();
    for (const auto& row : Users.Rows()) ctGrid->AddRow(row);
    QCoreApplication::processEvents();
}

}  // namespace Client
