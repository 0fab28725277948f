/*
 * Lets the user choose the drives and file options that this computer records with, below the
 * schedule controls inherited from the base page. LoadLocalSettings copies info_.IniFile into the
 * widgets while loading_ is set, and after that each edit goes straight to info_.SaveRecord under
 * its own key, so there is no common save step. Clicks on the drive grid are handled here instead
 * of in the grid, because a click that would leave no drive chosen has to be undone. An event
 * filter keeps the grid's columns fitted to its width.
 */
#include "client/admin/Unit_Form_Config_Record.h"

#include "client/admin/Unit_Handler_HealthText.h"
#include "client/admin/Unit_Handler_LocalDrives.h"
#include "client/admin/Unit_Handler_PageWidgets.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/widgets/Unit_Form_CheckGrid.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace Client {

using namespace PageWidgets;

namespace {
// The order here is the order of the combo box's entries: loading turns a size into its index and
// saving turns the index back, so entry 3 stands for 60.
const int kFileSizes[] = {15, 30, 45, 60, 75, 90, 120, 150};
constexpr int kDefaultFileSizeEntry = 1;
// A checked box is stored as "-1", not "1"; both check box handlers write their setting in this
// form.
const char* Flag(bool checked) { return checked ? "-1" : "0"; }
// The drive grid's columns: the check, then the drive's root.
constexpr int kCheckColumn = 0;
constexpr int kDriveColumn = 1;
}  // namespace

TForm_Config_Record::TForm_Config_Record(TPublicInfo& info, QWidget* parent)
    : TForm_RecordSchedule(info, kStoreType, TWindowTargets::ConfigRecord, parent) {
    setObjectName("TForm_Config_Record");
    auto* local = new QGridLayout;
    local->addWidget(new QLabel(QString::fromUtf8("录像文件存盘设置："), this), 0, 0, 1, 4);
    local->addWidget(new QLabel(QString::fromUtf8("选择文件存放盘符："), this), 1, 0, 1, 4);
    ctGrid_Record = new TCheckGrid(this, "ctGrid_Record", {"盘符名", "总空间", "剩余空间", "类型"}, true);
    ctGrid_Record->setMaximumHeight(140);
    ctGrid_Record->installEventFilter(this);
    local->addWidget(ctGrid_Record, 2, 0, 1, 4);
    // The threshold box stands inside its phrase: "当磁盘剩余 [box] M时：".
    auto* threshold = new QHBoxLayout;
    threshold->addWidget(new QLabel(QString::fromUtf8("当磁盘剩余"), this));
    RzNumericEdit_AlarmSize = Named(new QSpinBox(this), "RzNumericEdit_AlarmSize");
    // A spin box ends at 99 by default and clamps whatever setValue gives it, so the range must be
    // widened before a stored limit is loaded.
    RzNumericEdit_AlarmSize->setRange(0, 1 << 30);
    threshold->addWidget(RzNumericEdit_AlarmSize, 1);
    threshold->addWidget(new QLabel(QString::fromUtf8("M时："), this));
    local->addLayout(threshold, 3, 0, 1, 2);
    RzCheckBox_IsOverWrite = Check(this, "RzCheckBox_IsOverWrite", "循环覆盖（覆盖最早的文件）");
    RzCheckBox_IsAlarm = Check(this, "RzCheckBox_IsAlarm", "报警");
    local->addWidget(RzCheckBox_IsOverWrite, 3, 2);
    local->addWidget(RzCheckBox_IsAlarm, 3, 3);
    local->addWidget(new QLabel(QString::fromUtf8("单个录像文件大小为："), this), 4, 0);
    RzComboBox_FileSize = Named(new QComboBox(this), "RzComboBox_FileSize");
    for (int size : kFileSizes) RzComboBox_FileSize->addItem(QString("%1M").arg(size));
    // Entry 1 is 30M, which stays selected when the stored size matches no entry. It is set before
    // the signals are connected and so saves nothing.
    RzComboBox_FileSize->setCurrentIndex(kDefaultFileSizeEntry);
    local->addWidget(RzComboBox_FileSize, 4, 1);
    RightColumn()->addLayout(local);

    // Drops the connections from the grid's cellClicked to the grid itself. ctGrid_RecordClick
    // flips the tick on its own, and a second handler flipping it too would cancel the click.
    disconnect(ctGrid_Record, &QTableWidget::cellClicked, ctGrid_Record, nullptr);
    connect(ctGrid_Record, &QTableWidget::cellClicked, this, [this](int row, int) { ctGrid_RecordClick(row); });
    connect(RzNumericEdit_AlarmSize, &QSpinBox::valueChanged, this,
            &TForm_Config_Record::RzNumericEdit_AlarmSizeChange);
    connect(RzComboBox_FileSize, &QComboBox::currentIndexChanged, this,
            &TForm_Config_Record::RzComboBox_FileSizeChange);
    // The check boxes use clicked, which setChecked does not emit. Loading therefore never reaches
    // these two handlers, and they need no test of loading_.
    connect(RzCheckBox_IsOverWrite, &QCheckBox::clicked, this, &TForm_Config_Record::RzCheckBox_IsOverWriteClick);
    connect(RzCheckBox_IsAlarm, &QCheckBox::clicked, this, &TForm_Config_Record::RzCheckBox_IsAlarmClick);
}

void TForm_Config_Record::LoadLocalSettings() {
    // setValue and setCurrentIndex emit their change signals just as a user's edit does. While the
    // flag is set their handlers return early, so loading does not write the settings back.
    loading_ = true;
    const TMyIniFile& ini = info_.IniFile;
    RzNumericEdit_AlarmSize->setValue(ini.Record_AlarmSize);
    RzCheckBox_IsOverWrite->setChecked(ini.Record_IsOverWrite);
    RzCheckBox_IsAlarm->setChecked(ini.Record_IsAlarm);
    // A stored 45 selects entry 2; a size outside the table leaves the current entry alone.
    for (int entry = 0; entry < int(std::size(kFileSizes)); ++entry)
        if (kFileSizes[entry] == ini.Record_FileSize) RzComboBox_FileSize->setCurrentIndex(entry);
    ctGrid_Record->Clear();
    for (const TLocalDrive& drive : TLocalDrives::List()) {
        const int row = ctGrid_Record->AddRow(
            {drive.Root, THealthText::DriveSizeText(drive.Total), THealthText::DriveSizeText(drive.Free), drive.Kind});
        ctGrid_Record->SetChecked(row, TLocalDrives::HasPath(ini.Record_Path, drive.Root));
        ctGrid_Record->item(row, kDriveColumn)->setToolTip(QString::fromStdString(drive.Root));
    }
    // The column widths depend on the cell texts, so they are fitted again after the rows are in.
    FitDriveColumns();
    loading_ = false;
}

// A click in any column of the row flips its tick. The tick changes first, then the new path list
// is worked out from the stored one; if that list comes out empty, the tick is put back and
// nothing is saved. With one drive stored, clicking that drive ends this way.
void TForm_Config_Record::ctGrid_RecordClick(int row) {
    if (row < 0 || row >= ctGrid_Record->rowCount()) return;
    const bool checked = !ctGrid_Record->Checked(row);
    ctGrid_Record->SetChecked(row, checked);
    const std::string root = ctGrid_Record->Cell(row, kDriveColumn);
    const std::string& paths = info_.IniFile.Record_Path;
    const std::string changed = checked ? TLocalDrives::AddPath(paths, root) : TLocalDrives::RemovePath(paths, root);
    if (changed.empty()) {
        // At least one drive stays chosen.
        ctGrid_Record->SetChecked(row, !checked);
        Error("盘符不能为空");
        return;
    }
    info_.SaveRecord("Record_Path", changed);
}

void TForm_Config_Record::RzNumericEdit_AlarmSizeChange() {
    if (!loading_) info_.SaveRecord("Record_AlarmSize", std::to_string(RzNumericEdit_AlarmSize->value()));
}

void TForm_Config_Record::RzComboBox_FileSizeChange() {
    if (loading_) return;
    const int entry = RzComboBox_FileSize->currentIndex();
    // The index is -1 when the combo box has no current entry, and 0 is then saved instead of
    // reading outside the table.
    const int size = entry >= 0 && entry < int(std::size(kFileSizes)) ? kFileSizes[entry] : 0;
    info_.SaveRecord("Record_FileSize", std::to_string(size));
}

void TForm_Config_Record::RzCheckBox_IsOverWriteClick() {
    info_.SaveRecord("Record_IsOverWrite", Flag(RzCheckBox_IsOverWrite->isChecked()));
}

void TForm_Config_Record::RzCheckBox_IsAlarmClick() {
    info_.SaveRecord("Record_IsAlarm", Flag(RzCheckBox_IsAlarm->isChecked()));
}

// The event is only observed: it goes on to the base class, whose answer decides whether the grid
// receives it.
bool TForm_Config_Record::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ctGrid_Record && event->type() == QEvent::Resize) FitDriveColumns();
    return TForm_RecordSchedule::eventFilter(watched, event);
}

// Gives the drive column what the others leave over. With a viewport of 400, a check column of 20
// and text columns of 80, 90 and 70, the drive gets 140. With a viewport of 250 the rest would be
// -10, so the drive gets the least width of 60 and the columns together are wider than the view.
void TForm_Config_Record::FitDriveColumns() {
    constexpr int kCheckWidth = 20;
    constexpr int kLeastDriveWidth = 60;
    ctGrid_Record->setColumnWidth(kCheckColumn, kCheckWidth);
    // The header may keep a column wider than asked for.
    int rest = ctGrid_Record->viewport()->width() - ctGrid_Record->columnWidth(kCheckColumn);
    for (int c = kDriveColumn + 1; c < ctGrid_Record->columnCount(); ++c) {
        const int width = ctGrid_Record->TextWidth(c);
        ctGrid_Record->setColumnWidth(c, width);
        rest -= width;
    }
    ctGrid_Record->setColumnWidth(kDriveColumn, std::max(rest, kLeastDriveWidth));
}

}  // namespace Client
