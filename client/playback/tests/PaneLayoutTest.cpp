// The pane layout driven without the window: the layout of each Ctrl key,
// the checked layout button, and the panes following their host's size.

#include "client/playback/tests/PlaybackTestSupport.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/playback/Unit_VOD_Layout.h"
#include "client/playback/Unit_VOD_PaneLayout.h"
#include "client/playback/Unit_VOD_RePlayModule.h"

#include <QFrame>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

// The buttons are created in the constructor body, after layout has been built, so TVODPaneLayout
// has to look them up by name when a layout is set, not in its own constructor. The bar owns them
// as their parent.
struct Layouts : PaneFixture {
    Layouts() {
        for (int count : TVODLayout::kLayouts) {
            auto* button = new QToolButton(&bar);
            button->setObjectName(QString("RzBmpButton_Screen%1").arg(count));
            button->setCheckable(true);
        }
    }
    // The counts whose buttons are checked.
    std::vector<int> Checked() const {
        std::vector<int> counts;
        for (int count : TVODLayout::kLayouts)
            if (bar.findChild<QToolButton*>(QString("RzBmpButton_Screen%1").arg(count))->isChecked())
                counts.push_back(count);
        return counts;
    }

    QWidget bar;
    TVODPaneLayout layout{module->Panes, *info, bar};
};

}  // namespace

TEST(PaneLayoutTest, CtrlKeysPickTheFirstSevenLayouts) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int count;  // 0: not a layout key
    };
    // The digit is a position, not a pane count: key 3 gives 6 panes and key 7 gives 16. With
    // Shift held the keyboard may report the character instead of the digit, so # stands for 3 and
    // & for 7. The eighth position is refused in both spellings, 8 and *, and a digit without Ctrl
    // is no layout key.
    const Case cases[] = {
        {Qt::Key_1, Qt::ControlModifier, 1},
        {Qt::Key_7, Qt::ControlModifier, 16},
        {Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier, 6},
        {Qt::Key_NumberSign, Qt::ControlModifier | Qt::ShiftModifier, 6},  // Ctrl+Shift+3 as the shifted character
        {Qt::Key_Ampersand, Qt::ControlModifier, 16},
        {Qt::Key_8, Qt::ControlModifier, 0},
        {Qt::Key_Asterisk, Qt::ControlModifier, 0},
        {Qt::Key_3, Qt::NoModifier, 0},
        {Qt::Key_3, Qt::AltModifier, 0},
    };
    for (const Case& c : cases) {
        Layouts l;
        EXPECT_EQ(l.layout.Key(c.key, c.modifiers), c.count != 0) << c.key;
        // The fixture starts with 4 panes and no button checked, so a refused key must leave
        // exactly that state.
        EXPECT_EQ(l.module->Panes.LayoutCount(), c.count ? c.count : 4) << c.key;
        EXPECT_EQ(l.Checked(), c.count ? std::vector<int>{c.count} : std::vector<int>{}) << c.key;
    }
}

TEST(PaneLayoutTest, TheLayoutInUseIsLeftAlone) {
    Layouts l;
    // Button 9 is checked by hand while 4 panes are shown. If Set(4) did any work, the check would
    // move to button 4, so the untouched 9 proves that it returned early.
    l.bar.findChild<QToolButton*>("RzBmpButton_Screen9")->setChecked(true);
    l.layout.Set(4);  // shown already
    EXPECT_EQ(l.Checked(), std::vector<int>{9});
    l.layout.Set(9);
    EXPECT_EQ(l.module->Panes.LayoutCount(), 9);
    EXPECT_EQ(l.Checked(), std::vector<int>{9});
}

TEST(PaneLayoutTest, ThePanesFollowTheHostUnlessTheMainWindowHoldsThem) {
    Layouts l;
    // Item 3 is the bottom right pane of the 2 by 2 layout, so its geometry shows both the
    // position and the size of a cell. Its old rectangle is the lower right quarter of 800 by 600;
    // after the host shrinks to 400 by 300 it must be 200 by 150 at (200, 150), but not until
    // LayoutEnabled is true.
    QWidget* last = l.module->Panes.Items(3)->Outer();
    l.info->LayoutEnabled = false;
    l.host->resize(400, 300);
    l.layout.HostResized();
    EXPECT_EQ(last->geometry(), QRect(400, 300, 400, 300));
    l.info->LayoutEnabled = true;
    l.layout.HostResized();
    EXPECT_EQ(last->geometry(), QRect(200, 150, 200, 150));
}
