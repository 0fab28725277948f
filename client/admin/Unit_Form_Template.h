#pragma once
// The dialog "时间模板": renames the day templates of the recording or the
// alarm template list and edits their four periods; the empty and the
// all-day templates are shown but cannot be changed. GUI thread only.

#include "client/admin/Unit_Handler_TemplateRules.h"
#include "client/widgets/Unit_Form_BaseDialog.h"

#include <array>

class QCheckBox;
class QFrame;
class QLineEdit;
class QSpinBox;
class QTreeWidget;

namespace Client {

class TPublicInfo;
class TTemplateList;

class TForm_Template : public TForm_BaseDialog {
    Q_OBJECT
public:
    enum Mode { RecordTemplates = 1, AlarmTemplates = 2 };
    static constexpr int kNodes = 12;

    TForm_Template(TPublicInfo& info, Mode mode, QWidget* owner = nullptr);

    // The four periods as the controls hold them.
    TTemplateRules::Periods Periods() const;

    QTreeWidget* RzTreeView_Templet;
    QFrame* RzPanel2;
    QLineEdit* RzEdit_Name;
    QPushButton* RzBitBtn1;
    std::array<QCheckBox*, 4> RzCheckBox_Time{};
    // Per period: begin hour, begin minute, end hour, end minute.
    std::array<std::array<QSpinBox*, 4>, 4> RzSpinEdit{};

public slots:
    void RzTreeView_TempletClick();
    void RzBitBtn1Click();
    void RzCheckBox_TimeClick(int period);

private:
    TTemplateList& List() const;
    void ClearPeriods();
    void ShowPeriod(int period, const std::string& text);

    TPublicInfo& info_;
    Mode mode_;
};

}  // namespace Client
