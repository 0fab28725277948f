#pragma once
// The organisation page: the branch tree, the recorders of the picked
// branch and the channels of the picked recorder, with their actions.
// GUI thread only.

#include "client/widgets/Unit_Handler_MyTree.h"

#include <QWidget>

#include <functional>
#include <string>

class QTreeWidget;
class QTreeWidgetItem;
class QMenu;
class QAction;
class QPushButton;
class QCheckBox;

namespace Client {

class TPublicInfo;
class TCheckGrid;
class TBranch;
class TRemoteHost;
class TRemoteChannel;

class TForm_Config_Host : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Config_Host(TPublicInfo& info, QWidget* parent = nullptr);

    void LoadHosts(const TBranch* branch);
    void LoadChannels(const TRemoteHost* host);
    // The device block and Config_Timing for one recorder; false when its
    // device kind is unknown.
    bool SyncHostTime(const TRemoteHost& host);
    // The branch of the selected tree node; null for the root or none.
    TBranch* SelectedBranch() const;
    // Opens the branch menu's entries for node (what a right click does).
    void PrepareBranchMenu(QTreeWidgetItem* node);

    // How control commands and web pages leave the page (tests record them).
    std::function<int(const std::string&, const std::string&, const std::string&)> CallControl;
    std::function<void(const std::string&)> OpenUrl;

    QTreeWidget* RzTreeView_Branch;
    QMenu* PopupMenu_Branch;
    QAction* Menu_Branch_Add;
    QAction* Menu_Branch_Del;
    QAction* Menu_Branch_Update;
    TCheckGrid* ctGrid_RemoteHost;
    TCheckGrid* ctGrid_RemoteChannel;
    QCheckBox* RzCheckBox_RemoteHost;
    QCheckBox* RzCheckBox_RemoteChannel;
    QPushButton* RzBmpButton_RemoteHost_Add;
    QPushButton* RzBmpButton_RemoteHost_Del;
    QPushButton* RzBmpButton_RemoteHost_Update;
    QPushButton* RzBmpButton_RemoteHost_UnEnable;
    QPushButton* RzBmpButton_RemoteHost_Enable;
    QPushButton* RzBmpButton_RemoteHost_Config;
    QPushButton* RzBmpButton1;
    QPushButton* RzBmpButton2;
    QPushButton* RzBmpButton_WebView;
    QPushButton* RzBmpButton_RemoteChannel_Update;
    QPushButton* RzBmpButton_RemoteChannel_UnEnable;
    QPushButton* RzBmpButton_RemoteChannel_Enable;

public slots:
    void RzTreeView_BranchLeftClick();
    void Menu_Branch_AddClick();
    void Menu_Branch_DelClick();
    void Menu_Branch_UpdateClick();
    void RzBmpButton_RemoteHost_AddClick();
    void RzBmpButton_RemoteHost_DelClick();
    void RzBmpButton_RemoteHost_UpdateClick();
    void ctGrid_RemoteHostClick();
    void ctGrid_RemoteHostDblClick();
    void RzBmpButton_RemoteHost_UnEnableClick() { SetHostsLocked(1); }
    void RzBmpButton_RemoteHost_EnableClick() { SetHostsLocked(0); }
    void RzBmpButton_RemoteChannel_UpdateClick();
    void ctGrid_RemoteChannelDblClick();
    void RzBmpButton_RemoteChannel_UnEnableClick();
    void RzBmpButton_RemoteChannel_EnableClick();
    void RzBmpButton_RemoteHost_ConfigClick();
    void RzBmpButton1Click();
    void RzBmpButton2Click();
    void RzBmpButton_WebViewClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The single checked row's item; null with the warning when none or more.
    TRemoteHost* OneCheckedHost();
    TRemoteChannel* OneCheckedChannel();
    // The item a grid row shows, looked up by its id; null when it is gone.
    TRemoteHost* HostAt(int row) const;
    TRemoteChannel* ChannelAt(int row) const;
    void WriteHostRow(int row, const TRemoteHost& host);
    void WriteChannelRow(int row, const TRemoteChannel& channel);
    void SetHostsLocked(int value);
    void ChangeHost(TRemoteHost* host, int row);
    void ChangeChannel(TRemoteChannel* channel, int row);
    // The device block of host; with a time, the field DateTime follows it.
    std::string DeviceBlock(const TRemoteHost& host, const std::string& key, const std::string& dateTime = {}) const;

    TPublicInfo& info_;
    TMyTree branchTree_;
    // The branch whose recorders the grid shows (an id: a retrieve may free the item).
    std::string currentBranchId_;
    bool shown_ = false;
};

}  // namespace Client
