#pragma once
// One module window kept for re-use by TZorvikDynamicFormList.

#include <QPointer>
#include <QWidget>

#include <typeindex>

namespace Client::Lib {

struct TZorvikDynamicForm {
    QPointer<QWidget> Form;
    std::type_index FormClass;
    bool Shown = false;
};

}  // namespace Client::Lib
