#pragma once
// The dialog "在线搜索": asks the plug-in of one device kind for the
// recorders it finds on the network and adds the chosen ones to a branch.
// The plug-in answers on its own thread; the client core fills the found
// list there and posts the found-devices message, so the grid is filled on
// the GUI thread. GUI thread only.

#include "client/widgets/Unit_Form_BaseDialog.h"

#include <functional>
#include <string>

class QComboBox;

namespace Client {

class TPublicInfo;
class TCheckGrid;
class TDDKObject;
class TForm_Wait;

class TForm_Config_Host_Search : public TForm_BaseDialog {
    Q_OBJECT
public:
    enum Column { Check, Name, IP, Port, User, Password, Channels, Serial };

    TForm_Config_Host_Search(TPublicInfo& info, std::string branchId, QWidget* owner = nullptr);
    ~TForm_Config_Host_Search() override;

    // The host name of a found device: the text after the IP's last dot.
    static std::string NameOfIP(const std::string& ip);
    // Sends the search for the chosen kind; errors of the control are swallowed.
    void SendSearch();
    // The found list into the grid (what the found-devices message does).
    void LoadFound();
    // Whether the row's recorder (same address and port) is in the
    // organisation already; such rows are greyed and "全部添加" leaves them.
    bool IsPresent(int row) const;
    // How control commands leave the dialog (tests record them).
    std::function<int(const std::string&, const std::string&, const std::string&)> CallControl;
    // The wait box's limit (tests shorten it).
    int WaitLimitMs;

    QComboBox* RzComboBox_Product;
    QPushButton* RzButton_Search;
    QPushButton* RzButton_Add;
    QPushButton* RzButton_AddAll;
    QPushButton* RzButton_Close;
    TCheckGrid* ctGrid1;

public slots:
    void RzButton_SearchClick();
    void RzButton_AddClick() { AddRows(false); }
    void RzButton_AddAllClick() { AddRows(true); }
    void RzButton_CloseClick() { reject(); }

protected:
    bool event(QEvent* event) override;

private:
    void AddRows(bool all);
    // Greys the rows whose recorder the organisation holds.
    void MarkPresent();

    TPublicInfo& info_;
    const std::string branchId_;
    // The kind the last search was sent for; the add actions use it.
    const TDDKObject* kind_ = nullptr;
    TForm_Wait* wait_ = nullptr;
    int addTag_ = 0;
};

}  // namespace Client
