// Live full screen without the window: the panels' hook, the top window's
// state and the switch that happens only when the state changes.

#include "client/liveview/tests/LiveViewSupport.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/liveview/Unit_Handler_RTVContextList.h"
#include "client/liveview/Unit_Handler_RealPlayFullScreen.h"

#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

TEST(RealPlayFullScreen, SwitchesOnlyOnAChangeAndRestoresTheTopWindow) {
    LiveFixture f;
    QWidget form;
    auto* area = new QWidget(&form);
    (new QVBoxLayout(&form))->addWidget(area);
    TRTVContextList panes(*f.Info);
    panes.Init(area, nullptr);
    panes.Layout(4);
    form.showMaximized();
    TRealPlayFullScreen full(*f.Info, panes, form);
    std::vector<bool> layouts, changes;
    full.ShowFullScreenLayout = [&](bool on) { layouts.push_back(on); };
    QObject::connect(&full, &TRealPlayFullScreen::Changed, [&](bool on) { changes.push_back(on); });
    for (bool on : {true, true, false, false}) {
        full.Set(on);
        EXPECT_EQ(f.Info->FullScreen, on);
        EXPECT_EQ(form.isFullScreen(), on);
        EXPECT_TRUE(f.Info->LayoutEnabled);
    }
    EXPECT_EQ(layouts, (std::vector<bool>{true, false}));
    EXPECT_EQ(changes, layouts);
    // Leaving full screen gives back the maximised window.
    EXPECT_TRUE(form.isMaximized());
}

}  // namespace
