/*
 * Widens a grid column until a full date and time fits: the text is measured in the grid's own
 * font and the cell margins are added.
 */
#include "client/widgets/Unit_Handler_TimeColumn.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>

namespace Client {

int TTimeColumn::Width(const QTableWidget* grid) {
    // Digits are the widest characters a time holds.
    const int text = QFontMetrics(grid->font()).horizontalAdvance(QStringLiteral("0000-00-00 00:00:00"));
    const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 8;
    return text + margins;
}

void TTimeColumn::Fit(QTableWidget* grid, int column) {
    grid->setWordWrap(false);
    // Only ever widens: a column of 200 stays 200 when 150 would do.
    grid->setColumnWidth(column, std::max(grid->columnWidth(column), Width(grid)));
}

}  // namespace Client
