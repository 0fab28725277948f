/*
 * Finds a module window by its type, creates it on first use, docks it and brings it to the front.
 * The entries watch their windows through QPointer, so a window destroyed elsewhere reads as null.
 * Lookup passes over such an entry, and the next request appends a new one.
 */
#include "client/lib/ZorvikDynamicFormList.h"

#include <QVBoxLayout>

namespace Client::Lib {

TZorvikDynamicForm* TZorvikDynamicFormList::FindByClass(std::type_index formClass) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if ((*it)->FormClass == formClass && (*it)->Form) return it->get();
    return nullptr;
}

QWidget* TZorvikDynamicFormList::ShowForm(std::type_index formClass, const std::function<QWidget*()>& create,
                                          QWidget* panel) {
    TZorvikDynamicForm* entry = FindByClass(formClass);
    if (entry == nullptr) {
        entries_.push_back(std::make_unique<TZorvikDynamicForm>(TZorvikDynamicForm{create(), formClass, false}));
        entry = entries_.back().get();
    }
    for (auto& other : entries_) {
        other->Shown = false;
        // Windows without a parent would stay on the screen beside the requested one, so they are
        // hidden.
        if (other->Form && other->Form->parentWidget() == nullptr && other.get() != entry) other->Form->hide();
    }
    entry->Shown = true;
    QWidget* form = entry->Form;
    if (panel != nullptr && form->parentWidget() != panel) {
        // Changing the parent hides a widget in Qt, so show() has to come after docking.
        form->setParent(panel);
        if (panel->layout() == nullptr) {
            auto* layout = new QVBoxLayout(panel);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        panel->layout()->addWidget(form);
    }
    // Docked forms that are not shown stay in their panel behind this one.
    form->show();
    form->raise();
    return form;
}

void TZorvikDynamicFormList::DeleteAll() {
    while (!entries_.empty()) {
        // An entry whose window is already gone is just removed.
        if (QWidget* form = entries_.back()->Form) {
            form->close();
            delete form;
        }
        entries_.pop_back();
    }
}

}  // namespace Client::Lib
