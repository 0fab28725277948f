#pragma once
// The record schedule page: the recorders' own week schedules, and this
// computer's recording settings (drives, free-space limit, overwriting,
// alarm, file size) that are written at once and handed to every device
// kind of the control. GUI thread only.

#include "client/admin/Unit_Form_RecordSchedule.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace Client {

class TCheckGrid;

class TForm_Config_Record : public TForm_RecordSchedule {
    Q_OBJECT
public:
    static constexpr int kStoreType = 0;

    explicit TForm_Config_Record(TPublicInfo& info, QWidget* parent = nullptr);

    void LoadLocalSettings();

    TCheckGrid* ctGrid_Record;
    QSpinBox* RzNumericEdit_AlarmSize;
    QCheckBox* RzCheckBox_IsOverWrite;
    QCheckBox* RzCheckBox_IsAlarm;
    QComboBox* RzComboBox_FileSize;

public slots:
    void ctGrid_RecordClick(int row);
    void RzNumericEdit_AlarmSizeChange();
    void RzComboBox_FileSizeChange();
    void RzCheckBox_IsOverWriteClick();
    void RzCheckBox_IsAlarmClick();

protected:
    void FirstShow() override { LoadLocalSettings(); }
    // The drive grid fits its columns whenever it takes a new size, its
    // first show included.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sizes, type and check take what their texts need; the drive takes the
    // rest, and its whole path is the cell's tool tip.
    void FitDriveColumns();

    bool loading_ = false;
};

}  // namespace Client
