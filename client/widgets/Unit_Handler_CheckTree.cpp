/*
 * Expresses the tree's shape through row order and Level alone, so finding a subtree or copying
 * checks down is a scan over the rows that follow.
 */
#include "client/widgets/Unit_Handler_CheckTree.h"

namespace Client {

int TCheckTree::AddRow(int parent, const std::string& text) {
    Row row;
    row.Text = text;
    row.Level = parent >= 0 ? rows_[size_t(parent)].Level + 1 : 0;
    row.Checks.assign(size_t(columns_), 0);
    // Later rows shift down: with levels 0, 1, 0, AddRow(0) returns 2 and the old row 2 becomes 3,
    // so row numbers kept by a caller go stale.
    int at = parent >= 0 ? SubtreeEnd(parent) : Count();
    rows_.insert(rows_.begin() + at, std::move(row));
    return at;
}

int TCheckTree::SubtreeEnd(int row) const {
    int level = rows_[size_t(row)].Level;
    int next = row + 1;
    while (next < Count() && rows_[size_t(next)].Level > level) ++next;
    return next;
}

void TCheckTree::CheckClick(int r, int c) {
    if (r < 0 || r >= Count() - 1 || c < 0 || c >= columns_) return;
    // The clicked row must already hold its new value.
    int value = rows_[size_t(r)].Checks[size_t(c)];
    for (int next = r + 1; next < SubtreeEnd(r); ++next) rows_[size_t(next)].Checks[size_t(c)] = value;
}

void TCheckTree::SetAll(int value) {
    for (Row& row : rows_) row.Checks.assign(size_t(columns_), value);
}

void TCheckTree::ExpandAll() {
    for (Row& row : rows_) row.Expanded = true;
}

}  // namespace Client
