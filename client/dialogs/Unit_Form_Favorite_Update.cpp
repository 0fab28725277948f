/*
 * Sets up the shared group editor for favourites; the null default name makes it load and change
 * an existing group.
 */
#include "client/dialogs/Unit_Form_Favorite_Update.h"

namespace Client {

namespace {
const TForm_GroupEdit::TTexts kTexts = {"修改",     "自定义名称：", "自定义信息", nullptr, "预览组名不能为空",
                                        "修改失败", "修改失败"};
}

TForm_Favorite_Update::TForm_Favorite_Update(TPublicInfo& info, QWidget* owner)
    : TForm_GroupEdit(info, Custom, kTexts, owner) {
    setObjectName("TForm_Favorite_Update");
}

}  // namespace Client
