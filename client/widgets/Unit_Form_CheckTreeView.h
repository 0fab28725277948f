#pragma once
// Shows a TCheckTree in a tree widget: the row text in column 0 and one
// check box per check column. A click on a check box stores the value in
// the model, lets the row's subtree take it and redraws. GUI thread only.

#include "client/widgets/Unit_Handler_CheckTree.h"

#include <QTreeWidget>

#include <string>
#include <vector>

namespace Client {

class TCheckTreeView : public QTreeWidget {
    Q_OBJECT
public:
    TCheckTreeView(QWidget* parent, const char* name, TCheckTree& model, const std::vector<std::string>& headers);

    // Rebuilds the widget from the model.
    void Render();
    // What a click on check column c of row r does (value v).
    void CheckClick(int r, int c, int v);
    // The widget item of model row r.
    QTreeWidgetItem* ItemOfRow(int r) const;

signals:
    void Checked(int row, int column);

private:
    void OnItemChanged(QTreeWidgetItem* item, int column);

    TCheckTree& model_;
    std::vector<QTreeWidgetItem*> items_;
    bool rendering_ = false;
};

}  // namespace Client
