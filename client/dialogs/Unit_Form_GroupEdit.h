#pragma once
// The layout and logic the four group dialogs share: a name, the device
// tree on the left, the chosen channels in order on the right, ">>" and
// "<<" between them, and for cycling groups the interval. OK stores the
// group (new or changed) and then replaces its channels.
//
// A new group is stored once per showing: when its channels fail to save,
// a second OK changes that group instead of storing another one.
//
// GUI thread only.

#include "client/widgets/Unit_Form_AdminDialog.h"
#include "client/widgets/Unit_Handler_MyTree.h"

#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace Client {

class TPublicInfo;

class TForm_GroupEdit : public TForm_AdminDialog {
    Q_OBJECT
public:
    // Kind of group, as the service stores it.
    enum Kind { Cycling = 0, Custom = 1 };

    struct TTexts {
        const char* Title;
        const char* NameLabel;
        const char* InfoLabel;
        // Default name of a new group (its number follows); null when editing.
        const char* DefaultName;
        const char* EmptyName;
        const char* GroupFailed;
        const char* ItemsFailed;
    };

    // Intervals in seconds by item index of the interval box.
    static constexpr int kIntervals[] = {10, 20, 30, 60, 300};

    TForm_GroupEdit(TPublicInfo& info, Kind kind, const TTexts& texts, QWidget* owner);

    // The group an update dialog edits; set before each showing.
    void SetGroup(const std::string& groupId) { editedId_ = groupId; }
    // The stored group's id after OK.
    const std::string& GroupID() const { return savedId_; }
    // The channels of the right tree, in order.
    std::vector<std::string> ChosenChannels() const;

    QLineEdit* RzEdit_Name;
    QTreeWidget* RzTreeView1;
    QTreeWidget* RzTreeView2;
    QPushButton* RzButton_Add;
    QPushButton* RzButton_Del;
    // Cycling groups only.
    QComboBox* RzComboBox1 = nullptr;

public slots:
    void RzButton_AddClick();
    void RzButton_DelClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool Apply() override;

private:
    void ShowGroup();
    void AddChannel(const std::string& channelId);
    bool SaveGroup(const std::string& name);
    bool SaveItems();
    int GroupCount();

    TPublicInfo& info_;
    Kind kind_;
    TTexts texts_;
    TMyTree left_;
    TMyTree right_;
    std::string editedId_;
    std::string savedId_;
    int addTag_ = 0;
    int delTag_ = 0;
};

}  // namespace Client
