#pragma once
// One alarm of the history, read-only, with the recordings and snapshots
// the service linked to it ("TAlarm.RetrieveAlarmInfo", read anew at every
// showing). A double click on a row whose file exists on this computer
// opens the recording in a playback pane or the picture. GUI thread only.

#include "client/widgets/Unit_Form_BaseDialog.h"

#include <functional>
#include <string>

class QLineEdit;
class QPushButton;
class QTextEdit;
class QTreeWidget;

namespace Client {

class TPublicInfo;

class TForm_AlarmDelEx : public TForm_BaseDialog {
    Q_OBJECT
public:
    // Hidden columns of the link list: the link type and the file path.
    enum Column { ColType, ColTime, ColContent, ColPath };

    explicit TForm_AlarmDelEx(TPublicInfo& info, QWidget* owner = nullptr);

    std::string AlarmInfoID;
    std::string KindName, AlarmDateTime, SourceText, AlarmContext, Comment, DealMan;
    std::string HostID, ChannelID;

    QLineEdit* RzEdit_AlarmKind;
    QLineEdit* RzEdit_AlarmDate;
    QLineEdit* RzEdit_AlarmResource;
    QLineEdit* RzEdit_AlarmContext;
    QTextEdit* RzRichEdit_Commont;
    QLineEdit* RzEdit_DelName;
    QTreeWidget* RzListView1;
    QPushButton* RzButton1;

    // Opens a linked file: link type 1 a recording, 2 a picture. Set by
    // default to the modal record and picture windows.
    std::function<void(int linkType, const std::string& path)> OpenFile;

public slots:
    void FormShow();
    // Reads the links; the list keeps its rows when the request fails.
    void RzButton1Click();
    void RzListView1DblClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Open(int linkType, const std::string& path);

    TPublicInfo& info_;
};

}  // namespace Client
