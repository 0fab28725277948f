/*
 * Gives the shared group form its texts and the Cycling kind; the non-null DefaultName marks the
 * group as new.
 */
#include "client/dialogs/Unit_Form_PreviewGroup_Add.h"

namespace Client {

namespace {
const TForm_GroupEdit::TTexts kTexts = {"新增轮循组",       "预览组名称：",   "预览组信息",  "新建轮循组",
                                        "轮循组名不能为空", "新增轮循组失败", "新增通道失败"};
}

TForm_PreviewGroup_Add::TForm_PreviewGroup_Add(TPublicInfo& info, QWidget* owner)
    : TForm_GroupEdit(info, Cycling, kTexts, owner) {
    setObjectName("TForm_PreviewGroup_Add");
}

}  // namespace Client
