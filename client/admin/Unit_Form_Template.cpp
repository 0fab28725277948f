/*
 * Shows twelve day templates in a tree beside a panel with the chosen one's name and four periods.
 * The mode picks the recording or the alarm list, and a tree node's index doubles as the index
 * into that list. Choosing a node loads its template into the controls; saving reads them back
 * through Periods(), has TTemplateRules check them and turn them into texts, and sends a new
 * TTemplate to the list. The list is looked up again through List() on each use, so the dialog
 * keeps no template pointer between calls.
 */
#include "client/admin/Unit_Form_Template.h"

#include "client/admin/Unit_Handler_PageWidgets.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/widgets/Unit_Form_TwoDigitSpinBox.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeWidget>

namespace Client {

using namespace PageWidgets;

namespace {
// These are node positions and list indexes at once: the templates at 0 and 1 are treated as the
// fixed ones, whatever their names or ids.
constexpr int kEmptyNode = 0;
constexpr int kAllDayNode = 1;
const char* const kDefaultNames[TForm_Template::kNodes] = {"空模式", "全天模式", "模式1", "模式2", "模式3", "模式4",
                                                           "模式5",  "模式6",    "模式7", "模式8", "模式9", "模式10"};
}  // namespace

TForm_Template::TForm_Template(TPublicInfo& info, Mode mode, QWidget* owner)
    : TForm_BaseDialog(owner), info_(info), mode_(mode) {
    setObjectName("TForm_Template");
    SetTitle(QString::fromUtf8("时间模板"));
    // Saving goes through RzBitBtn1, one template at a time, so the base dialog's OK button is not
    // used.
    RzBmpButton_OK->hide();
    auto* body = new QHBoxLayout(RzPanel_Main);
    body->setContentsMargins(10, 10, 10, 44);
    RzTreeView_Templet = Named(new QTreeWidget(RzPanel_Main), "RzTreeView_Templet");
    RzTreeView_Templet->setHeaderHidden(true);
    RzTreeView_Templet->setFixedWidth(140);
    for (const char* name : kDefaultNames)
        new QTreeWidgetItem(RzTreeView_Templet, QStringList{QString::fromUtf8(name)});
    body->addWidget(RzTreeView_Templet);

    RzPanel2 = Named(new QFrame(RzPanel_Main), "RzPanel2");
    auto* grid = new QGridLayout(RzPanel2);
    grid->addWidget(new QLabel(QString::fromUtf8("模式名称："), RzPanel2), 0, 0);
    RzEdit_Name = Named(new QLineEdit(RzPanel2), "RzEdit_Name");
    grid->addWidget(RzEdit_Name, 0, 1, 1, 4);
    RzBitBtn1 = Button(RzPanel2, "RzBitBtn1", "保存");
    grid->addWidget(RzBitBtn1, 0, 5);
    grid->addWidget(new QLabel(QString::fromUtf8("起始时间"), RzPanel2), 1, 1, 1, 2);
    grid->addWidget(new QLabel(QString::fromUtf8("终止时间"), RzPanel2), 1, 3, 1, 2);
    const char* const parts[4] = {"Begin%1%2", "Begin%1%2", "End%1%2", "End%1%2"};
    for (int n = 0; n < 4; ++n) {
        // Object names carry the period and then the part: n = 0 and k = 3 give
        // "RzSpinEdit_End12", the end minute of period 1.
        RzCheckBox_Time[size_t(n)] = new QCheckBox(QString::fromUtf8("时间段%1：").arg(n + 1), RzPanel2);
        RzCheckBox_Time[size_t(n)]->setObjectName(QString("RzCheckBox_Time%1").arg(n + 1));
        grid->addWidget(RzCheckBox_Time[size_t(n)], n + 2, 0);
        for (int k = 0; k < 4; ++k) {
            auto* spin = new TTwoDigitSpinBox(RzPanel2);
            spin->setObjectName(QString("RzSpinEdit_") + QString(parts[k]).arg(n + 1).arg(k % 2 + 1));
            // Hours run to 24, not 23, so that a period can end at midnight as 24:00.
            spin->setRange(0, k % 2 == 0 ? 24 : 59);
            spin->setEnabled(false);
            RzSpinEdit[size_t(n)][size_t(k)] = spin;
            grid->addWidget(spin, n + 2, k + 1);
        }
        // clicked comes from the user's action and not from setChecked, so code that ticks a box
        // must call RzCheckBox_TimeClick itself to enable the spin boxes.
        connect(RzCheckBox_Time[size_t(n)], &QCheckBox::clicked, this, [this, n] { RzCheckBox_TimeClick(n); });
    }
    body->addWidget(RzPanel2, 1);
    connect(RzTreeView_Templet, &QTreeWidget::itemClicked, this, &TForm_Template::RzTreeView_TempletClick);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TForm_Template::RzBitBtn1Click);
    resize(560, 330);

    TTemplateList& list = List();
    // Names from the list replace the built-in ones; nodes beyond the end of a shorter list keep
    // their default name.
    for (int i = 0; i < kNodes && i < list.Count(); ++i)
        if (const TTemplate* t = list.Items(i))
            RzTreeView_Templet->topLevelItem(i)->setText(0, QString::fromStdString(t->TemplateName));
    RzTreeView_Templet->setCurrentItem(RzTreeView_Templet->topLevelItem(0));
    // setCurrentItem does not emit itemClicked, so the first template is loaded by a direct call.
    RzTreeView_TempletClick();
}

TTemplateList& TForm_Template::List() const {
    return mode_ == RecordTemplates ? info_.RecordTemplateList : info_.AlarmTemplateList;
}

void TForm_Template::ClearPeriods() {
    for (int n = 0; n < 4; ++n) {
        RzCheckBox_Time[size_t(n)]->setChecked(false);
        for (QSpinBox* spin : RzSpinEdit[size_t(n)]) {
            spin->setValue(0);
            spin->setEnabled(false);
        }
    }
}

// Cuts the text into four two-digit numbers in spin box order: "08301200" gives 8, 30, 12 and 0.
// The text needs its full 8 characters, because substr throws when the start lies beyond the end;
// callers make sure of that.
void TForm_Template::ShowPeriod(int period, const std::string& text) {
    for (int k = 0; k < 4; ++k)
        RzSpinEdit[size_t(period)][size_t(k)]->setValue(std::atoi(text.substr(size_t(k) * 2, 2).c_str()));
}

void TForm_Template::RzCheckBox_TimeClick(int period) {
    for (QSpinBox* spin : RzSpinEdit[size_t(period)]) spin->setEnabled(RzCheckBox_Time[size_t(period)]->isChecked());
}

// Clears the four rows before filling them, so periods of the previously shown template cannot
// remain in rows the new one leaves unused.
void TForm_Template::RzTreeView_TempletClick() {
    const int node = RzTreeView_Templet->indexOfTopLevelItem(RzTreeView_Templet->currentItem());
    const TTemplate* t = List().Items(node);
    if (!t) return;
    ClearPeriods();
    RzEdit_Name->setText(QString::fromStdString(t->TemplateName));
    // The save button sits in this panel too, so disabling the panel also keeps the two fixed
    // templates from being saved.
    RzPanel2->setEnabled(node != kEmptyNode && node != kAllDayNode);
    if (node == kEmptyNode) return;
    if (node == kAllDayNode) {
        // The all-day template shows 0:00 to 24:00 whatever texts it stores. The period's check
        // box stays clear, which does no harm as the panel is disabled.
        ShowPeriod(0, "00002400");
        return;
    }
    const std::string* texts[4] = {&t->TaskStr1, &t->TaskStr2, &t->TaskStr3, &t->TaskStr4};
    for (int n = 0; n < 4; ++n) {
        // An all-zero text means the period is unused, and its row stays cleared. The length test
        // also keeps ShowPeriod within the text.
        if (*texts[n] == "00000000" || texts[n]->size() < 8) continue;
        RzCheckBox_Time[size_t(n)]->setChecked(true);
        RzCheckBox_TimeClick(n);
        ShowPeriod(n, *texts[n]);
    }
}

// An unticked period keeps its default texts with Used false; for a ticked one the displayed text
// is taken, not the numeric value.
TTemplateRules::Periods TForm_Template::Periods() const {
    TTemplateRules::Periods periods;
    for (size_t n = 0; n < 4; ++n) {
        TPeriodInput& p = periods[n];
        p.Used = RzCheckBox_Time[n]->isChecked();
        if (!p.Used) continue;
        p.BeginHour = RzSpinEdit[n][0]->text().toStdString();
        p.BeginMinute = RzSpinEdit[n][1]->text().toStdString();
        p.EndHour = RzSpinEdit[n][2]->text().toStdString();
        p.EndMinute = RzSpinEdit[n][3]->text().toStdString();
    }
    return periods;
}

// Nothing is sent to the list until the template is found and the periods pass the check. The
// edits go into a separate TTemplate, so a rejected input leaves the current entry as it was, and
// the controls keep what was typed.
void TForm_Template::RzBitBtn1Click() {
    QTreeWidgetItem* node = RzTreeView_Templet->currentItem();
    const TTemplate* current = List().Items(RzTreeView_Templet->indexOfTopLevelItem(node));
    if (!current) {
        Error(((node ? node->text(0).toStdString() : std::string()) + "不存在").c_str());
        return;
    }
    const TTemplateRules::Periods periods = Periods();
    const std::string broken = TTemplateRules::Check(periods);
    if (!broken.empty()) {
        Error(broken.c_str());
        return;
    }
    TTemplate changed;
    changed.TemplateID = current->TemplateID;
    changed.TemplateName = RzEdit_Name->text().toStdString();
    const auto texts = TTemplateRules::PeriodTexts(periods);
    changed.TaskStr1 = texts[0];
    changed.TaskStr2 = texts[1];
    changed.TaskStr3 = texts[2];
    changed.TaskStr4 = texts[3];
    const int result =
        mode_ == RecordTemplates ? List().UpdateRecordTemplate(changed) : List().UpdateAlarmTemplate(changed);
    // Any result but 1 counts as failure; the tree node takes the new name after a success.
    if (result != 1) {
        Error("保存失败");
        return;
    }
    Inform("保存成功");
    node->setText(0, QString::fromStdString(changed.TemplateName));
}

}  // namespace Client
