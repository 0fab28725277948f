#pragma once
// PreviewGroup_Add0 GUI thread only.

#include "client/dialogs/Unit_Form_GroupEdit.h"

namespace Client {

class TForm_PreviewGroup_Add : public TForm_GroupEdit {
    Q_OBJECT
public:
    explicit TForm_PreviewGroup_Add(TPublicInfo& info, QWidget* owner = nullptr);
};

}  // namespace Client
