/*
 * Changes how many panes are shown, on a button choice, a Ctrl key or a new host size. Key turns
 * the key into a pane count and passes it to Set, which checks the matching button and then has
 * the pane list lay itself out. HostResized goes straight to the list, because Set ignores a count
 * that is already in use.
 */
#include "client/playback/Unit_VOD_PaneLayout.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/playback/Unit_VOD_ContextList.h"
#include "client/playback/Unit_VOD_Layout.h"

#include <QToolButton>

#include <iterator>

namespace Client {

namespace {

// Ctrl+1 to Ctrl+7 pick the first seven layouts; Ctrl+Shift+digit arrives
// as the shifted character on some keyboards.
constexpr int kShiftedDigits[] = {Qt::Key_Exclam,  Qt::Key_At,          Qt::Key_NumberSign, Qt::Key_Dollar,
                                  Qt::Key_Percent, Qt::Key_AsciiCircum, Qt::Key_Ampersand};
constexpr int kKeyLayoutCount = int(std::size(kShiftedDigits));
static_assert(kKeyLayoutCount <= int(std::size(TVODLayout::kLayouts)));

// The layout of a Ctrl key; 0 for none.
int LayoutOfKey(int key) {
    // Qt::Key_3 gives index 2 and so the third layout; Qt::Key_8 lies past the range and ends as
    // 0.
    if (key >= Qt::Key_1 && key < Qt::Key_1 + kKeyLayoutCount) return TVODLayout::kLayouts[key - Qt::Key_1];
    for (int i = 0; i < kKeyLayoutCount; ++i)
        if (key == kShiftedDigits[i]) return TVODLayout::kLayouts[i];
    return 0;
}

}  // namespace

TVODPaneLayout::TVODPaneLayout(TVODContextList& panes, const TPublicInfo& info, QWidget& bar)
    : panes_(panes), info_(info), bar_(bar) {}

void TVODPaneLayout::Set(int count) {
    if (panes_.LayoutCount() == count) return;
    // Every button is set, so the former one is unchecked too; a layout without a button is
    // skipped.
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
