/*
 * Keeps a row's id and check state as item data in column 0, next to what the cell displays.
 * AddRow creates both; Checked and SetChecked work on the check state, and CheckedIDs joins the
 * two to list the chosen ids. A click arrives at ToggleCell, which flips the state and emits
 * CheckToggled. Column widths are separate: after KeepLastColumnFilled, each resize event fits the
 * last column again.
 */
#include "client/widgets/Unit_Form_CheckGrid.h"

#include <QHeaderView>

#include <algorithm>

namespace Client {

namespace {
// The id occupies Qt::UserRole of the same item, so the check value needs a role of its own.
constexpr int kCheckText = Qt::UserRole + 2;
}

TCheckGrid::TCheckGrid(QWidget* parent, const char* name, const std::vector<std::string>& headers, bool checkColumn)
    : QTableWidget(parent), checkColumn_(checkColumn) {
    setObjectName(name);
    QStringList labels;
    if (checkColumn) labels << QString();
    for (const auto& h : headers) labels << QString::fromStdString(h);
    setColumnCount(int(labels.size()));
    setHorizontalHeaderLabels(labels);
    if (checkColumn) setColumnWidth(0, 24);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(20);
    // The boxes aren't user-checkable, so this connection is what makes them react to the mouse.
    connect(this, &QTableWidget::cellClicked, this, &TCheckGrid::ToggleCell);
}

int TCheckGrid::AddRow(const std::vector<std::string>& texts, const std::string& id) {
    int row = rowCount();
    insertRow(row);
    int column = 0;
    if (checkColumn_) {
        auto* cell = new QTableWidgetItem;
        cell->setData(kCheckText, QString("0"));
        cell->setCheckState(Qt::Unchecked);
        // The grid toggles the box itself on a click of column 0.
        cell->setFlags(cell->flags() & ~Qt::ItemIsUserCheckable);
        setItem(row, column++, cell);
    }
    for (const auto& text : texts) setItem(row, column++, new QTableWidgetItem(QString::fromStdString(text)));
    // With a check column, column 0 is the check cell, otherwise the first text. A grid without a
    // check column and a row without texts has no such item, and the id is dropped.
    if (QTableWidgetItem* first = this->item(row, 0)) first->setData(Qt::UserRole, QString::fromStdString(id));
    return row;
}

void TCheckGrid::SetCell(int row, int column, const std::string& text) {
    QTableWidgetItem* cell = item(row, column);
    if (!cell) setItem(row, column, cell = new QTableWidgetItem);
    cell->setText(QString::fromStdString(text));
}

std::string TCheckGrid::Cell(int row, int column) const {
    QTableWidgetItem* cell = item(row, column);
    if (!cell) return std::string();
    // The check cell keeps its "0" / "-1" beside the box, not as its text.
    return (checkColumn_ && column == 0 ? cell->data(kCheckText).toString() : cell->text()).toStdString();
}

std::string TCheckGrid::ItemID(int row) const {
    QTableWidgetItem* first = item(row, 0);
    return first ? first->data(Qt::UserRole).toString().toStdString() : std::string();
}

bool TCheckGrid::Checked(int row) const {
    if (!checkColumn_) return false;
    QString text = QString::fromStdString(Cell(row, 0)).trimmed();
    bool number = false;
    int value = text.toInt(&number);
    // "-1" reads as checked and "0" as unchecked; text that isn't a number counts only as "true"
    // in any case, so an empty value is unchecked.
    return number ? value != 0 : text.compare("true", Qt::CaseInsensitive) == 0;
}

void TCheckGrid::SetChecked(int row, bool checked) {
    if (!checkColumn_ || !item(row, 0)) return;
    // Value and box are set together, since Checked reads the value while the user sees the box.
    // No CheckToggled is emitted here, so changes made by code stay silent.
    item(row, 0)->setData(kCheckText, QString(checked ? "-1" : "0"));
    item(row, 0)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TCheckGrid::SetAllChecked(bool checked) {
    for (int row = 0; row < rowCount(); ++row) SetChecked(row, checked);
}

void TCheckGrid::ToggleCell(int row, int column) {
    if (!checkColumn_ || column != 0 || row < 0 || row >= rowCount()) return;
    SetChecked(row, !Checked(row));
    emit CheckToggled(row);
}

std::vector<std::string> TCheckGrid::CheckedIDs() const {
    std::vector<std::string> ids;
    for (int row = 0; row < rowCount(); ++row)
        if (Checked(row)) ids.push_back(ItemID(row));
    return ids;
}

void TCheckGrid::KeepLastColumnFilled() {
    keepFilled_ = true;
    FitLastColumn();
}

void TCheckGrid::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    if (keepFilled_) FitLastColumn();
}

int TCheckGrid::TextWidth(int column) {
    // The font of a style sheet comes with the polish.
    ensurePolished();
    return std::max(sizeHintForColumn(column), horizontalHeader()->sectionSizeHint(column));
}

void TCheckGrid::WidenToText(int column, int most) {
    // With a text width of 130 and a limit of 100, a column of 80 grows to 100, while one of 120
    // keeps its width.
    const int text = std::min(TextWidth(column), most);
    if (text > columnWidth(column)) setColumnWidth(column, text);
}

void TCheckGrid::FitLastColumn() {
    // A grid 400 wide with columns of 24 and 100 before the last gives it 400 - 18 - 124 = 258. If
    // nothing is left over, the last column keeps its old width.
    int width = this->width() - 18;
    for (int c = 0; c + 1 < columnCount(); ++c) width -= columnWidth(c);
    if (width > 0 && columnCount() > 0) setColumnWidth(columnCount() - 1, width);
}

}  // namespace Client
