/*
 * Gives the shared group form its texts for changing a cycling group; DefaultName is null because
 * the group already has a name.
 */
#include "client/dialogs/Unit_Form_PreviewGroup_Update.h"

namespace Client {

namespace {
const TForm_GroupEdit::TTexts kTexts = {"修改轮循组",       "预览组名称：",   "预览组信息",  nullptr,
                                        "轮循组名不能为空", "修改轮循组失败", "新增通道失败"};
}

TForm_PreviewGroup_Update::TForm_PreviewGroup_Update(TPublicInfo& info, QWidget* owner)
    : TForm_GroupEdit(info, Cycling, kTexts, owner) {
    setObjectName("TForm_PreviewGroup_Update");
}

}  // namespace Client
