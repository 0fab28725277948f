/*
 * Sets up the shared group editor for favourites; its texts include a default name, which makes
 * the editor create a new group.
 */
#include "client/dialogs/Unit_Form_Favorite_Add.h"

namespace Client {

namespace {
const TForm_GroupEdit::TTexts kTexts = {"新增自定义",   "自定义名称：", "自定义信息",  "新建自定义组",
                                        "组名不能为空", "新增失败",     "新增通道失败"};
}

TForm_Favorite_Add::TForm_Favorite_Add(TPublicInfo& info, QWidget* owner)
    : TForm_GroupEdit(info, Custom, kTexts, owner) {
    setObjectName("TForm_Favorite_Add");
}

}  // namespace Client
