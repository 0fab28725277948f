#include "client/playback/Unit_VOD_PaneLayout.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/playback/Unit_VOD_ContextList.h"
#include "client/playback/Unit_VOD_Layout.h"

#include <QToolButton>

#include <iterator>

namespace Client {

namespace {

constexpr int kKeyLayouts[] = {1, 4, 6, 8, 9, 13, 16};
// Ctrl+Shift+digit arrives as the shifted character on some keyboards.
constexpr int kShiftedDigits[] = {Qt::Key_Exclam,  Qt::Key_At,          Qt::Key_NumberSign, Qt::Key_Dollar,
                                  Qt::Key_Percent, Qt::Key_AsciiCircum, Qt::Key_Ampersand};
static_assert(std::size(kKeyLayouts) == std::size(kShiftedDigits));

// The layout of a Ctrl key; 0 for none.
int LayoutOfKey(int key) {
    if (key >= Qt::Key_1 && key < Qt::Key_1 + int(std::size(kKeyLayouts))) return kKeyLayouts[key - Qt::Key_1];
    for (size_t i = 0; i < std::size(kShiftedDigits); ++i)
        if (key == kShiftedDigits[i]) return kKeyLayouts[i];
    return 0;
}

}  // namespace

TVODPaneLayout::TVODPaneLayout(TVODContextList& panes, const TPublicInfo& info, QWidget& bar)
    : panes_(panes), info_(info), bar_(bar) {}

void TVODPaneLayout::Set(int count) {
    if (panes_.LayoutCount() == count) return;
    for (int n : TVODLayout::kLayouts)
        if (auto* b = bar_.findChild<QToolButton*>(QString("RzBmpButton_Screen%1").arg(n))) b->setChecked(n == count);
    panes_.Layout(count);
}

bool TVODPaneLayout::Key(int key, Qt::KeyboardModifiers modifiers) {
    if (!(modifiers & Qt::ControlModifier)) return false;
    const int count = LayoutOfKey(key);
    if (count == 0) return false;
    Set(count);
    return true;
}

void TVODPaneLayout::HostResized() {
    if (info_.LayoutEnabled && TVODLayout::IsLayout(panes_.LayoutCount())) panes_.Layout(panes_.LayoutCount());
}

}  // namespace Client
