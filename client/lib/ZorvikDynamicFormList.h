#pragma once
// Keeps one instance per form class of the module windows the main window
// docks into its work panel, so switching modules re-uses the same window.
// GUI thread only.

#include "client/lib/ZorvikDynamicForm.h"

#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

namespace Client::Lib {

class TZorvikDynamicFormList {
public:
    TZorvikDynamicFormList() = default;
    ~TZorvikDynamicFormList() { DeleteAll(); }
    TZorvikDynamicFormList(const TZorvikDynamicFormList&) = delete;
    TZorvikDynamicFormList& operator=(const TZorvikDynamicFormList&) = delete;

    // Shows the one instance of TForm, docked in panel when one is given.
    template <class TForm>
    TForm* ShowForm(QWidget* panel) {
        return static_cast<TForm*>(ShowForm(
            typeid(TForm), [] { return new TForm(); }, panel));
    }
    QWidget* ShowForm(std::type_index formClass, const std::function<QWidget*()>& create, QWidget* panel);

    // The entry of that class, searched from the last; null when none.
    TZorvikDynamicForm* FindByClass(std::type_index formClass);
    // Closes and frees every form, last first.
    void DeleteAll();
    size_t Count() const { return entries_.size(); }

private:
    std::vector<std::unique_ptr<TZorvikDynamicForm>> entries_;
};

}  // namespace Client::Lib
