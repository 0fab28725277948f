#pragma once
// The alarm configuration page: for a recorder or a channel and one alarm
// kind of its device kind, the week schedule of alarm templates and the
// actions the alarm brings (text, sound, pictures, recording, preset,
// opening the video); copies a setting to other alarm kinds or to other
// recorders or channels. GUI thread only.

#include <QWidget>

#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidget;

namespace Client {

class TPublicInfo;
class TMyTree;
class TForm_WeekList;
class TForm_CopyAlarmTask;
class TAlarmTask;
class TAlarmTaskList;

class TForm_Config_Alarm : public QWidget {
    Q_OBJECT
public:
    enum CopyTargets { NoCopy = 0, ChosenTargets = 1, AllTargets = 2 };

    explicit TForm_Config_Alarm(TPublicInfo& info, QWidget* parent = nullptr);
    ~TForm_Config_Alarm() override;

    // The alarm kinds of deviceId and type into the kind box.
    void LoadAlarmKinds(const std::string& deviceId, int type);
    // The task the controls describe for the selected object and kindId;
    // false when no recorder or channel is selected.
    bool TaskOfControls(const std::string& kindId, TAlarmTask& task) const;
    // The copy dialog (created at the first copy to other objects).
    TForm_CopyAlarmTask* CopyDialog() const { return copyDialog_; }

    QTreeWidget* RzTreeView_Remote;
    TForm_WeekList* WeekList;
    QComboBox* RzComboBox_AlarmKind;
    QLabel* RzLabel6;
    QLabel* RzLabel2;
    QCheckBox* RzCheckBox_IsText;
    QLineEdit* RzEdit_IsText;
    QCheckBox* RzCheckBox_IsSound;
    QCheckBox* RzCheckBox_IsPicture;
    QSpinBox* RzSpinEdit_Picture;
    QSpinBox* RzSpinEdit_PictureTime;
    QCheckBox* RzCheckBox_IsRecord;
    QSpinBox* RzSpinEdit_Record;
    QCheckBox* RzCheckBox_IsPreset;
    QComboBox* RzComboBox_Preset;
    QCheckBox* RzCheckBox_IsVideo;
    QRadioButton* RzRadioButton_Realplay;
    QRadioButton* RzRadioButton_Map;
    QComboBox* RzComboBox_AlarmKind_Copy;
    QPushButton* RzBmpButton_Copy;
    QComboBox* RzComboBox_Channel_Copy;
    QPushButton* RzBmpButton_Save;
    QPushButton* RzBitBtn1;

public slots:
    void RzTreeView_RemoteChange();
    void RzComboBox_AlarmKindChange();
    void RzCheckBox_IsTextClick();
    void RzComboBox_PresetDropDown();
    void RzBmpButton_SaveClick();
    void RzBmpButton_CopyClick();
    void RzComboBox_Channel_CopyCloseUp();
    void RzBmpButton_RecordPlanClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    // The preset box names its entries when its list drops down.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Object kind (0 recorder, 1 channel) and id of the selected node; -1 for none.
    int SelectedObject(std::string& id) const;
    // The AlarmKindID of the kind box's entry; empty when none is chosen.
    std::string ChosenKind() const;
    void ShowTask(const TAlarmTask* task);
    void LoadTree();
    // Sends tasks; the information or error of the result.
    void SendCopies(TAlarmTaskList& tasks);

    TPublicInfo& info_;
    std::unique_ptr<TMyTree> tree_;
    TForm_CopyAlarmTask* copyDialog_ = nullptr;
    bool shown_ = false;
};

}  // namespace Client
