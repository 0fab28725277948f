#pragma once
// The function-rights tree of the user page: two group rows ("管理" and
// "配置") and the twelve flags of a user's right string below them.
// GUI thread only.

#include "client/widgets/Unit_Handler_CheckTree.h"

#include <string>

namespace Client {

class TFunctionRights {
public:
    static constexpr int kFlagCount = 12;
    static constexpr const char* kAll = "1|1|1|1|1|1|1|1|1|1|1|1";
    static constexpr const char* kNone = "0|0|0|0|0|0|0|0|0|0|0|0";

    // The tree row of flag k (1..12).
    static int RowOfFlag(int k) { return k <= 5 ? k : k + 1; }
    // Flag k (1..12) of text; false for a string shorter than 23 characters.
    static bool Granted(const std::string& text, int k);
    // The fourteen rows, expanded, one check column.
    static void Build(TCheckTree& tree);
    // The user's flags into the rows; a short string clears them all.
    static void Show(TCheckTree& tree, const std::string& text);
    // The right string the rows hold.
    static std::string StringOf(const TCheckTree& tree);
};

}  // namespace Client
