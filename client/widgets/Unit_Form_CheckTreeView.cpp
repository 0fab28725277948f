/*
 * Mirrors a flat list of model rows with levels as a nested widget tree, and carries clicks back
 * into the model. Render builds the items and stores each in items_ under its model row number,
 * which the item also holds as data. OnItemChanged turns a user's click into CheckClick, which
 * updates the model and then the boxes. Render must run again after rows are added or removed,
 * because CheckClick indexes items_ by model row.
 */
#include "client/widgets/Unit_Form_CheckTreeView.h"

#include <QHeaderView>

namespace Client {

TCheckTreeView::TCheckTreeView(QWidget* parent, const char* name, TCheckTree& model,
                               const std::vector<std::string>& headers)
    : QTreeWidget(parent), model_(model) {
    setObjectName(name);
    QStringList labels;
    for (const auto& h : headers) labels << QString::fromStdString(h);
    setColumnCount(1 + model.Columns());
    setHeaderLabels(labels);
    // A missing header or a single empty one hides the header line.
    if (headers.size() <= 1) header()->setVisible(headers.size() == 1 && !headers[0].empty());
    setColumnWidth(0, 180);
    for (int c = 1; c <= model.Columns(); ++c) setColumnWidth(c, 64);
    connect(this, &QTreeWidget::itemChanged, this, &TCheckTreeView::OnItemChanged);
}

void TCheckTreeView::Render() {
    rendering_ = true;
    clear();
    items_.clear();
    std::vector<QTreeWidgetItem*> parents;
    for (int r = 0; r < model_.Count(); ++r) {
        const auto& row = model_.At(r);
        // The stack holds the path to the latest row. For levels 0, 1, 2, 1 the fourth row pops
        // the third and second and becomes a child of the first.
        while (!parents.empty() && model_.At(int(parents.back()->data(0, Qt::UserRole).toInt())).Level >= row.Level)
            parents.pop_back();
        auto* item = parents.empty() ? new QTreeWidgetItem(this) : new QTreeWidgetItem(parents.back());
        item->setText(0, QString::fromStdString(row.Text));
        item->setData(0, Qt::UserRole, r);
        for (int c = 0; c < model_.Columns(); ++c)
            item->setCheckState(1 + c, row.Checks[size_t(c)] ? Qt::Checked : Qt::Unchecked);
        items_.push_back(item);
        parents.push_back(item);
    }
    for (int r = 0; r < model_.Count(); ++r) items_[size_t(r)]->setExpanded(model_.At(r).Expanded);
    rendering_ = false;
}

QTreeWidgetItem* TCheckTreeView::ItemOfRow(int r) const {
    return r >= 0 && r < int(items_.size()) ? items_[size_t(r)] : nullptr;
}

void TCheckTreeView::CheckClick(int r, int c, int v) {
    if (r < 0 || r >= model_.Count() || c < 0 || c >= model_.Columns()) return;
    model_.At(r).Checks[size_t(c)] = v;
    model_.CheckClick(r, c);
    // Setting a box emits itemChanged, which would come back through OnItemChanged as another
    // click; the flag holds that off.
    rendering_ = true;
    // The model may have changed rows below r, so boxes from r to the end are set again, in column
    // c alone.
    for (int row = r; row < model_.Count(); ++row)
        items_[size_t(row)]->setCheckState(1 + c, model_.At(row).Checks[size_t(c)] ? Qt::Checked : Qt::Unchecked);
    rendering_ = false;
    emit Checked(r, c);
}

void TCheckTreeView::OnItemChanged(QTreeWidgetItem* item, int column) {
    if (rendering_ || column < 1) return;
    CheckClick(item->data(0, Qt::UserRole).toInt(), column - 1, item->checkState(column) == Qt::Checked ? 1 : 0);
}

}  // namespace Client
