// Full screen driven without the playback window: the panels fold away
// and come back at their sizes, the panes fill the host at once, the main
// window hears of it, and Escape leaves it.

#include "client/playback/tests/PlaybackTestSupport.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/playback/Unit_VOD_FullScreen.h"
#include "client/playback/Unit_VOD_RePlayModule.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

// Stands in for the main window, which drops its frame in full screen.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    Q_INVOKABLE void SetFullScreen(bool on) { told.push_back(on); }
    std::vector<bool> told;
};

// The window's panels around the panes' host: the video page with the
// control bar and the bottom panel under the host, the search column beside it.
struct Screen : PaneFixture {
    Screen() {
        auto* row = new QHBoxLayout(form);
        row->setContentsMargins(0, 0, 0, 0);
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        host->setParent(page);
        column->addWidget(host.get(), 1);
        for (auto [panel, height] : {std::pair{bar, 41}, std::pair{bottom, 144}}) {
            panel->setFixedHeight(height);
            column->addWidget(panel);
        }
        row->addWidget(page, 1);
        sides->setFixedWidth(240);
        row->addWidget(sides);
        fullScreen = std::make_unique<TVODFullScreen>(*module, *form, TVODFullScreenPanels{sides, bar, bottom, page});
        main.resize(1000, 700);
        main.show();
        QApplication::processEvents();
    }
    ~Screen() {
        // The panes go before their host, which the page owns now.
        module->Panes.StopAll();
        module->Panes.Clear();
        host.release();
    }

    MainWindow main;
    QWidget* form = new QWidget(&main);
    QWidget* page = new QWidget(form);
    QWidget* bar = new QWidget(page);
    QWidget* bottom = new QWidget(page);
    QWidget* sides = new QWidget(form);
    // Made once the panels have their sizes.
    std::unique_ptr<TVODFullScreen> fullScreen;
};

}  // namespace

TEST(FullScreenTest, FoldsThePanelsAndGivesBackTheirSizes) {
    Screen s;
    s.fullScreen->FoldPanels(true);
    EXPECT_EQ(s.sides->maximumWidth(), 0);
    EXPECT_TRUE(s.sides->isHidden());
    EXPECT_EQ(s.bar->maximumHeight(), 0);
    EXPECT_EQ(s.bottom->maximumHeight(), 0);
    s.fullScreen->FoldPanels(false);
    EXPECT_EQ(s.sides->maximumWidth(), 240);
    EXPECT_FALSE(s.sides->isHidden());
    EXPECT_EQ(s.bar->maximumHeight(), 41);
    EXPECT_EQ(s.bottom->maximumHeight(), 144);
}

TEST(FullScreenTest, TheToggleFillsTheHostAndTellsTheMainWindow) {
    Screen s;
    s.form->resize(1000, 700);
    QApplication::processEvents();
    const int before = s.host->width();
    EXPECT_FALSE(s.fullScreen->Leave());  // not full screen: nothing to leave
    EXPECT_TRUE(s.main.told.empty());

    s.fullScreen->Toggle();
    EXPECT_TRUE(s.info->FullScreen);
    EXPECT_TRUE(s.info->LayoutEnabled);
    EXPECT_GT(s.host->width(), before);
    EXPECT_EQ(s.module->Panes.Items(1)->Outer()->x(), s.host->width() / 2);  // at once, four panes
    EXPECT_TRUE(s.module->Panes.FullScreen());

    // Escape leaves it wherever the focus is.
    s.main.activateWindow();
    QTest::keyClick(s.module->Panes.Items(0)->Outer(), Qt::Key_Escape);
    EXPECT_FALSE(s.info->FullScreen);
    EXPECT_EQ(s.host->width(), before);
    EXPECT_EQ(s.main.told, (std::vector<bool>{true, false}));
    EXPECT_FALSE(s.fullScreen->Leave());
}

#include "FullScreenTest.moc"
