/*
 * Turns a user's right string into check marks and back. Build must have laid out the rows before
 * Show or StringOf runs, since both reach a flag through RowOfFlag, which counts on five flags
 * under the first group row and seven under the second.
 */
#include "client/admin/Unit_Handler_FunctionRights.h"

#include "client/model/Unit_Resource_User.h"

namespace Client {

// Flags count from 1 while RightIn gets one less, so flag 12 goes in as 11.
bool TFunctionRights::Granted(const std::string& text, int k) { return TUser::RightIn(text, k - 1); }

void TFunctionRights::Build(TCheckTree& tree) {
    static const char* const groups[2][8] = {
        {"管理", "插件管理", "健康管理", "访问管理", "告警管理", "事件管理", nullptr, nullptr},
        {"配置", "设备配置", "服务器配置", "录像配置", "报警配置", "用户配置", "本地配置", "工具"},
    };
    tree.Clear();
    for (const auto& group : groups) {
        int head = tree.AddRow(-1, group[0]);
        for (int i = 1; i < 8 && group[i]; ++i) tree.AddRow(head, group[i]);
    }
    // Group rows stand one level above their flags, as the page shows them.
    for (int r = 0; r < tree.Count(); ++r) tree.At(r).Level += 1;
    tree.ExpandAll();
}

void TFunctionRights::Show(TCheckTree& tree, const std::string& text) {
    tree.SetAll(0);
    // Flag k sits at character 2k-2, so flag 12 needs character 22 and thus a string of 23.
    if (text.size() < 23) return;
    for (int k = 1; k <= kFlagCount; ++k) tree.At(RowOfFlag(k)).Checks[0] = text[size_t(2 * k - 2)] == '1' ? 1 : 0;
}

std::string TFunctionRights::StringOf(const TCheckTree& tree) {
    std::string text;
    for (int k = 1; k <= kFlagCount; ++k) {
        if (k > 1) text += '|';
        text += std::to_string(tree.At(RowOfFlag(k)).Checks[0]);
    }
    return text;
}

}  // namespace Client
