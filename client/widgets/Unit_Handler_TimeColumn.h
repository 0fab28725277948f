#pragma once
// Grid columns that show a date and time ("2026-12-17 08:30:00") are as wide
// as that text in the grid's font, on one line: neither cut nor wrapped.
//
// GUI thread only.

class QTableWidget;

namespace Client {

class TTimeColumn {
public:
    static void Fit(QTableWidget* grid, int column);
    // The width a date and time needs in grid's font, with the cell's margins.
    static int Width(const QTableWidget* grid);
};

}  // namespace Client
