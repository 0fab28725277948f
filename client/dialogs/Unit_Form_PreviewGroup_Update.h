#pragma once
// PreviewGroup_Update0 GUI thread only.

#include "client/dialogs/Unit_Form_GroupEdit.h"

namespace Client {

class TForm_PreviewGroup_Update : public TForm_GroupEdit {
    Q_OBJECT
public:
    explicit TForm_PreviewGroup_Update(TPublicInfo& info, QWidget* owner = nullptr);
};

}  // namespace Client
