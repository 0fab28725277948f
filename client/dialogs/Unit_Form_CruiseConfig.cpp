/*
 * Edits a cruise route in a grid and sends it point by point as PTZ commands. The grid cells are
 * themselves the data: handlers write text into them, and the save reads that text back as
 * numbers. One combo box and two spin boxes serve all rows; a click places the matching one over
 * the cell, and its closing handler writes the value to the current row. Nothing reaches the
 * device until the save button is pressed, which clears the old points first and then sets the new
 * ones.
 */
#include "client/dialogs/Unit_Form_CruiseConfig.h"

#include "client/core/Unit_Handler_LogPool.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/core/Unit_Handler_RTVPlay.h"
#include "client/dialogs/Unit_Handler_DialogKit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>

namespace Client {

namespace {

// These values go to PTZCruise as its command argument, so they are not free to be renumbered.
enum CruiseState { SetPoint = 2, ClearPoint = 3 };
// The preset cell shows a name but the command needs a number, which is kept under this role; 0
// stands for none chosen yet.
constexpr int kPresetRole = Qt::UserRole;

QSpinBox* NumericEdit(QWidget* parent, const char* name, int low, int high, int value) {
    auto* edit = new QSpinBox(parent);
    edit->setObjectName(name);
    edit->setRange(low, high);
    edit->setValue(value);
    edit->setAlignment(Qt::AlignCenter);
    // Hidden until PlaceEditor puts it over a cell.
    edit->hide();
    return edit;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(name);
    return button;
}

}  // namespace

TForm_CruiseConfig::TForm_CruiseConfig(TPublicInfo& info, int route, TRTVPlay& play, QWidget* owner)
    : TForm_AdminDialog(owner, 470, 360), info_(info), play_(play), route_(std::max(0, route)) {
    setObjectName("TForm_CruiseConfig");
    SetTitle(QString::fromUtf8("标题"));
    RzComboBox_Cruise = new QComboBox(Body());
    RzComboBox_Cruise->setObjectName("RzComboBox_Cruise");
    for (int n = 1; n <= kRouteCount; ++n) RzComboBox_Cruise->addItem(QString::fromUtf8("巡航路径%1").arg(n));
    AddRow("巡航路径", RzComboBox_Cruise);

    ctGrid_Cruise = new QTableWidget(0, 4, Body());
    ctGrid_Cruise->setObjectName("ctGrid_Cruise");
    ctGrid_Cruise->setHorizontalHeaderLabels({QString::fromUtf8("巡航点"), QString::fromUtf8("预置点"),
                                              QString::fromUtf8("巡航停顿时间"), QString::fromUtf8("巡航速度")});
    const int widths[] = {100, 100, 120, 82};
    for (int column = 0; column < 4; ++column) ctGrid_Cruise->setColumnWidth(column, widths[column]);
    ctGrid_Cruise->verticalHeader()->hide();
    ctGrid_Cruise->setSelectionBehavior(QAbstractItemView::SelectRows);
    ctGrid_Cruise->setSelectionMode(QAbstractItemView::SingleSelection);
    ctGrid_Cruise->setEditTriggers(QAbstractItemView::NoEditTriggers);
    static_cast<QFormLayout*>(Body()->layout())->addRow(ctGrid_Cruise);

    // The editors are children of the viewport because visualItemRect gives viewport coordinates;
    // with another parent they would sit beside their cells.
    QWidget* cells = ctGrid_Cruise->viewport();
    RzComboBox1 = new QComboBox(cells);
    RzComboBox1->setObjectName("RzComboBox1");
    RzComboBox1->setStyleSheet("background-color: silver;");
    RzComboBox1->hide();
    RzNumericEdit1 = NumericEdit(cells, "RzNumericEdit1", 0, 255, 20);
    RzNumericEdit2 = NumericEdit(cells, "RzNumericEdit2", 1, 10, 5);

    auto* buttons = new QWidget(Body());
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    RzButton_Add = Button(buttons, "RzButton_Add", "增加巡航点");
    RzButton_Del = Button(buttons, "RzButton_Del", "删除巡航点");
    RzButton_Save = Button(buttons, "RzButton_Save", "保存");
    for (QPushButton* button : {RzButton_Add, RzButton_Del, RzButton_Save}) row->addWidget(button);
    static_cast<QFormLayout*>(Body()->layout())->addRow(buttons);

    // The activated signal comes from the user's choice alone, so the setCurrentIndex call in
    // showEvent does not run the handler that empties the grid.
    connect(RzComboBox_Cruise, &QComboBox::activated, this, &TForm_CruiseConfig::RzComboBox_CruiseCloseUp);
    connect(RzButton_Add, &QPushButton::clicked, this, &TForm_CruiseConfig::RzButton_AddClick);
    connect(RzButton_Del, &QPushButton::clicked, this, &TForm_CruiseConfig::RzButton_DelClick);
    connect(RzButton_Save, &QPushButton::clicked, this, &TForm_CruiseConfig::RzButton_SaveClick);
    connect(ctGrid_Cruise, &QTableWidget::cellClicked, this, &TForm_CruiseConfig::ctGrid_CruiseCellClick);
    connect(RzComboBox1, &QComboBox::activated, this, &TForm_CruiseConfig::RzComboBox1CloseUp);
    // Emitted on Enter as well as on loss of focus, so either one ends the edit and stores the
    // value.
    connect(RzNumericEdit1, &QSpinBox::editingFinished, this, &TForm_CruiseConfig::RzNumericEdit1Exit);
    connect(RzNumericEdit2, &QSpinBox::editingFinished, this, &TForm_CruiseConfig::RzNumericEdit2Exit);
}

void TForm_CruiseConfig::showEvent(QShowEvent* event) {
    TForm_AdminDialog::showEvent(event);
    RzComboBox_Cruise->setCurrentIndex(std::min(route_, kRouteCount - 1));
    RzComboBox1->clear();
    // Entry n - 1 stands for preset n, and RzComboBox1CloseUp relies on that. All 128 numbers are
    // offered; one without a stored name is shown under a numbered default.
    for (int n = 1; n <= kPresetCount; ++n) {
        TPreset* preset = info_.PresetList.Find(play_.ChannelID, n);
        RzComboBox1->addItem(preset ? Q(preset->PresetName) : QString::fromUtf8("预置点%1").arg(n));
    }
}

void TForm_CruiseConfig::HideEditors() {
    RzComboBox1->hide();
    RzNumericEdit1->hide();
    RzNumericEdit2->hide();
}

// The points in the grid belong to the route that was selected, so changing the route discards
// them unsaved. Picking the same route again keeps them.
void TForm_CruiseConfig::RzComboBox_CruiseCloseUp() {
    HideEditors();
    int chosen = std::max(0, RzComboBox_Cruise->currentIndex());
    if (chosen == route_) return;
    route_ = chosen;
    ctGrid_Cruise->setRowCount(0);
}

// An inserted row has no items, so the first write to a cell creates one and the table takes
// ownership; later writes reuse it and keep its preset number.
void TForm_CruiseConfig::SetCell(int row, int column, const QString& text) {
    QTableWidgetItem* cell = ctGrid_Cruise->item(row, column);
    if (!cell) ctGrid_Cruise->setItem(row, column, cell = new QTableWidgetItem);
    cell->setText(text);
    cell->setTextAlignment(Qt::AlignCenter);
}

void TForm_CruiseConfig::RzButton_AddClick() {
    HideEditors();
    int row = ctGrid_Cruise->rowCount();
    ctGrid_Cruise->insertRow(row);
    SetCell(row, PointColumn, QString::number(row + 1));
    // The empty text marks the row as having no preset, and the save leaves such a row out.
    SetCell(row, PresetColumn, QString());
    ctGrid_Cruise->item(row, PresetColumn)->setData(kPresetRole, 0);
    // The same defaults as the two spin boxes start with, inside their ranges of 0 to 255 and 1 to
    // 10.
    SetCell(row, StayColumn, "20");
    SetCell(row, SpeedColumn, "5");
}

void TForm_CruiseConfig::RzButton_DelClick() {
    HideEditors();
    int row = ctGrid_Cruise->currentRow();
    if (row >= 0) ctGrid_Cruise->removeRow(row);
}

// The cell must already have an item, which RzButton_AddClick ensures for every column. Focus is
// needed so that leaving a spin box ends its edit.
void TForm_CruiseConfig::PlaceEditor(QWidget* editor, int row, int column) {
    editor->setGeometry(ctGrid_Cruise->visualItemRect(ctGrid_Cruise->item(row, column)));
    editor->show();
    editor->raise();
    editor->setFocus();
}

void TForm_CruiseConfig::ctGrid_CruiseCellClick(int row, int column) {
    HideEditors();
    if (row < 0 || row >= ctGrid_Cruise->rowCount()) return;
    // The closing handlers write to the current row, so the clicked row has to become current
    // before an editor opens.
    ctGrid_Cruise->selectRow(row);
    switch (column) {
        case PresetColumn:
            // No entry is preselected, and the cell keeps its old preset until one is picked.
            RzComboBox1->setCurrentIndex(-1);
            PlaceEditor(RzComboBox1, row, column);
            break;
        case StayColumn:
            RzNumericEdit1->setValue(ctGrid_Cruise->item(row, column)->text().toInt());
            PlaceEditor(RzNumericEdit1, row, column);
            break;
        case SpeedColumn:
            RzNumericEdit2->setValue(ctGrid_Cruise->item(row, column)->text().toInt());
            PlaceEditor(RzNumericEdit2, row, column);
            break;
        default:
            break;
    }
}

void TForm_CruiseConfig::RzComboBox1CloseUp() {
    RzComboBox1->hide();
    int row = ctGrid_Cruise->currentRow();
    if (row < 0 || RzComboBox1->currentIndex() < 0) return;
    SetCell(row, PresetColumn, RzComboBox1->currentText());
    // Turns the zero-based entry into the preset number: the first entry, index 0, stores 1.
    ctGrid_Cruise->item(row, PresetColumn)->setData(kPresetRole, RzComboBox1->currentIndex() + 1);
}

void TForm_CruiseConfig::RzNumericEdit1Exit() {
    RzNumericEdit1->hide();
    // The grid may have lost its rows while the editor was open; the value is then dropped.
    if (int row = ctGrid_Cruise->currentRow(); row >= 0)
        SetCell(row, StayColumn, QString::number(RzNumericEdit1->value()));
}

void TForm_CruiseConfig::RzNumericEdit2Exit() {
    RzNumericEdit2->hide();
    if (int row = ctGrid_Cruise->currentRow(); row >= 0)
        SetCell(row, SpeedColumn, QString::number(RzNumericEdit2->value()));
}

// A pane that is not connected would drop every command: nothing is sent
// and the operator is told, rather than shown a save that did not happen.
void TForm_CruiseConfig::RzButton_SaveClick() {
    TClickGuard guard(saveTag_);
    if (guard.Busy()) return;
    HideEditors();
    if (!play_.Playing || !play_.Connected) {
        ShowError("通道未连接，巡航未保存");
        return;
    }
    // Points 0 to 16 are cleared first. Otherwise, writing three points over a former route of
    // five would leave the last two in place.
    for (int point = 0; point < kClearedPoints; ++point) play_.PTZCruise(ClearPoint, route_, point, 0, 0, 0);
    for (int row = 0; row < ctGrid_Cruise->rowCount(); ++row) {
        QTableWidgetItem* preset = ctGrid_Cruise->item(row, PresetColumn);
        // A row without a preset is skipped but keeps its number: with rows 0 and 2 filled in,
        // points 0 and 2 are sent and point 1 stays cleared.
        if (!preset || preset->text().isEmpty()) continue;
        // The point number sent is the zero-based row, while the grid counts from 1 when a row is
        // added.
        play_.PTZCruise(SetPoint, route_, row, preset->data(kPresetRole).toInt(),
                        ctGrid_Cruise->item(row, StayColumn)->text().toInt(),
                        ctGrid_Cruise->item(row, SpeedColumn)->text().toInt());
    }
    // The log pool is optional; without one the route is still sent.
    if (info_.LogPool)
        info_.LogPool->Add(play_.HostID, play_.ChannelID, 0,
                           "保存巡航 （主机）" + play_.HostName + " （通道）" + play_.ChannelName + " (巡航序号)" +
                               std::to_string(route_));
    info_.Windows.Post(TWindowTargets::Main, WM_MSNMESSAGE, 0, 0, "保存成功");
}

}  // namespace Client
