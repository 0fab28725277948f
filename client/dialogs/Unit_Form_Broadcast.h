#pragma once
// "广播": voice broadcast from this computer to the recorders ticked in a
// device tree: start and stop, add and remove recorders while it runs. The
// client core's TBroadcast does the broadcast; the window drives it and
// lists the members added since the last start. One window serves the
// client, so the list outlives its closing as the broadcast does.
// GUI thread only.

#include "client/widgets/Unit_Form_AdminDialog.h"
#include "client/widgets/Unit_Handler_MyTree.h"

#include <vector>

class QComboBox;
class QPushButton;
class QTreeWidget;

namespace Client {

class TBroadcast;
class TPublicInfo;
class TRemoteHost;

class TForm_Broadcast : public TForm_AdminDialog {
    Q_OBJECT
public:
    TForm_Broadcast(TPublicInfo& info, TBroadcast& broadcast, QWidget* owner = nullptr);

    QTreeWidget* RzCheckTree_Remote;
    QPushButton* RzBitBtn_Broadcast;
    QPushButton* RzBitBtn_BroadcastStop;
    QPushButton* RzBitBtn_BroadcastAdd;
    QPushButton* RzBitBtn_BroadcastDel;
    QComboBox* RzComboBox1;
    QTreeWidget* RzListView1;

public slots:
    void RzBitBtn_BroadcastClick();
    void RzBitBtn_BroadcastStopClick();
    void RzBitBtn_BroadcastAddClick();
    void RzBitBtn_BroadcastDelClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool Apply() override { return true; }

private:
    // The recorders of the ticked recorder nodes, in tree order.
    std::vector<const TRemoteHost*> CheckedHosts();
    void ListHosts(const std::vector<const TRemoteHost*>& hosts);
    void ShowState();

    TPublicInfo& info_;
    TBroadcast& broadcast_;
    TMyTree tree_;
};

}  // namespace Client
