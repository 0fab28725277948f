#pragma once
// The grids of the administration pages: a table with headers, an optional
// check column 0 whose cells hold "0" or "-1", the id of the item a row
// shows (not the item: a later retrieve may free it), and a last column
// widened to fill the grid. GUI thread only.

#include <QTableWidget>

#include <limits>
#include <string>
#include <vector>

namespace Client {

class TCheckGrid : public QTableWidget {
    Q_OBJECT
public:
    TCheckGrid(QWidget* parent, const char* name, const std::vector<std::string>& headers, bool checkColumn);

    // Adds a row of texts (after the check cell "0"); returns its index.
    int AddRow(const std::vector<std::string>& texts, const std::string& id = std::string());
    void SetCell(int row, int column, const std::string& text);
    std::string Cell(int row, int column) const;
    // The id given to row; empty outside the grid.
    std::string ItemID(int row) const;
    void Clear() { setRowCount(0); }
    // Check cells: a number other than 0 or "true" reads as checked.
    bool Checked(int row) const;
    void SetChecked(int row, bool checked);
    void SetAllChecked(bool checked);
    // A click on column 0 toggles the row's check cell.
    void ToggleCell(int row, int column);
    // The ids of the checked rows, in grid order.
    std::vector<std::string> CheckedIDs() const;
    // The width that shows column's texts and header whole, in the font the
    // grid is drawn with.
    int TextWidth(int column);
    // Widens column to its text width, to at most most pixels; a column
    // wide enough keeps its width.
    void WidenToText(int column, int most = std::numeric_limits<int>::max());
    // The last column takes the grid width less 18 and the other columns
    // (when that is positive).
    void FitLastColumn();
    // From now on the last column is fitted whenever the grid takes a new
    // size: at its first show and at every resize, whatever resized it.
    void KeepLastColumnFilled();

signals:
    void CheckToggled(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool checkColumn_;
    bool keepFilled_ = false;
};

}  // namespace Client
