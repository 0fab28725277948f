#pragma once
// Rows of a tree with check columns, kept as a flat list in display order
// (a row's subtree is the run of following rows with a deeper level). The
// rights trees of the user page fill it; TCheckTreeView shows it.
// GUI thread only.

#include <string>
#include <vector>

namespace Client {

class TCheckTree {
public:
    struct Row {
        std::string Text;
        int Level = 0;
        // The owner's kind of row and its picture (the device rights use
        // TMyTree's NodeKind and Picture); -1 / 0 for rows without either.
        int Kind = -1;
        int Picture = 0;
        void* Item = nullptr;
        bool Expanded = false;
        std::vector<int> Checks;
    };

    explicit TCheckTree(int checkColumns) : columns_(checkColumns) {}

    int Columns() const { return columns_; }
    int Count() const { return int(rows_.size()); }
    Row& At(int row) { return rows_[size_t(row)]; }
    const Row& At(int row) const { return rows_[size_t(row)]; }
    void Clear() { rows_.clear(); }

    // Adds a row at the end of parent's subtree (at the end for -1), at
    // parent's level + 1 (0 without parent); every check 0. Returns it.
    int AddRow(int parent, const std::string& text);
    // The first row after row's subtree.
    int SubtreeEnd(int row) const;
    // A click on check column c of row r: r's subtree takes r's value.
    // The last row changes nothing below it.
    void CheckClick(int r, int c);
    void SetAll(int value);
    void ExpandAll();

private:
    int columns_;
    std::vector<Row> rows_;
};

}  // namespace Client
