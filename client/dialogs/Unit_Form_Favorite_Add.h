#pragma once
// Favorite_Add0 GUI thread only.

#include "client/dialogs/Unit_Form_GroupEdit.h"

namespace Client {

class TForm_Favorite_Add : public TForm_GroupEdit {
    Q_OBJECT
public:
    explicit TForm_Favorite_Add(TPublicInfo& info, QWidget* owner = nullptr);
};

}  // namespace Client
