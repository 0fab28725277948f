// The playback tabs driven without the window: the search mode of each
// combination of checked tabs, and what a switch of page or view shows,
// offers and stores for the control callback.

#include "client/playback/tests/PlaybackTestSupport.h"

#include "client/playback/Unit_VOD_RePlayModule.h"
#include "client/playback/Unit_VOD_SearchTabs.h"

#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

// Switches pages and views through TVODSearchTabs on bare widgets, then checks which widgets are
// current, enabled or hidden and what mode and time row the module holds. The hooks stand in for
// the window: one supplies the row, the other two record location refills and strip hiding. Tests
// either set the tab checks directly to ask for the mode, or call the Select methods, which store
// the mode in the module as they switch.
struct Tabs : PlaybackFixture {
    Tabs() {
        // A tool button ignores setChecked until it is checkable, so without this every
        // combination would read as nothing checked.
        for (QToolButton* tab : {w.Video, w.Picture, w.TimeAxis, w.FileList}) tab->setCheckable(true);
        // A fixed height also sets the maximum height, which is what the page switch later drops
        // to 0 and brings back to 25.
        w.ViewTabs->setFixedHeight(25);
        w.Pages->addWidget(w.VideoPage);
        w.Pages->addWidget(w.PicturePage);
        w.Dates->addWidget(w.Calendar);
        w.Dates->addWidget(w.Pickers);
        for (int i = 0; i < 2; ++i) w.Views->addWidget(new QWidget(w.Views));
        tabs = std::make_unique<TVODSearchTabs>(*module, w);
        // The row is read when the hook is called, so a test can change it between two switches.
        tabs->TimeRow = [this] { return row; };
        tabs->RefillLocations = [this](bool pictures) { refills.push_back(pictures); };
        tabs->HideQuickStrip = [this] { ++hidden; };
    }
    // Sets the four checks independently, which allows combinations such as a page with no view
    // chosen.
    void Check(bool video, bool picture, bool timeAxis, bool fileList) {
        w.Video->setChecked(video);
        w.Picture->setChecked(picture);
        w.TimeAxis->setChecked(timeAxis);
        w.FileList->setChecked(fileList);
    }

    std::unique_ptr<TRePlayModule> module = NewModule();
    QWidget form;
    // The two stacks come before the widget set because its initializer uses them as parents and
    // as members.
    QStackedWidget* pages = new QStackedWidget(&form);
    QStackedWidget* dates = new QStackedWidget(&form);
    // The values are matched to the fields by position, so their order must follow the declaration
    // of TVODTabWidgets.
    TVODTabWidgets w{new QToolButton(&form),    new QToolButton(&form), new QToolButton(&form),
                     new QToolButton(&form),    new QWidget(&form),     pages,
                     new QWidget(pages),        new QWidget(pages),     dates,
                     new QWidget(dates),        new QWidget(dates),     new QWidget(&form),
                     new QStackedWidget(&form), new QWidget(&form)};
    // Made once the view tabs have their height.
    std::unique_ptr<TVODSearchTabs> tabs;
    int row = 2;
    std::vector<bool> refills;
    int hidden = 0;
};

}  // namespace

TEST(SearchTabsTest, TheCheckedTabsSayWhatASearchIsFor) {
    struct Case {
        bool video, picture, timeAxis, fileList;
        TVODSearchMode mode;
    };
    // The picture tab decides alone, even with the time axis checked. The video tab needs a view
    // as well, and a view without a page gives no search.
    const Case cases[] = {
        {true, false, true, false, SearchTimeAxis}, {true, false, false, true, SearchFileList},
        {false, true, true, false, SearchPictures}, {true, false, false, false, SearchNone},
        {false, false, true, false, SearchNone},
    };
    Tabs t;
    for (const Case& c : cases) {
        t.Check(c.video, c.picture, c.timeAxis, c.fileList);
        EXPECT_EQ(t.tabs->Mode(), c.mode) << c.video << c.picture << c.timeAxis << c.fileList;
    }
}

TEST(SearchTabsTest, ThePagesOfferTheirLocationsAndStoreTheMode) {
    Tabs t;
    t.Check(true, false, true, false);
    t.tabs->SelectPicturePage();
    EXPECT_EQ(t.w.Pages->currentWidget(), t.w.PicturePage);
    EXPECT_EQ(t.w.ViewTabs->maximumHeight(), 0);
    EXPECT_EQ(t.w.Dates->currentWidget(), t.w.Pickers);
    EXPECT_FALSE(t.w.KeyStr->isEnabled());
    EXPECT_EQ(t.module->SearchMode, SearchPictures);
    EXPECT_EQ(t.module->TimeRow, 2);

    // Back on the video page the time-axis tab brings its calendar again.
    t.row = 0;
    t.tabs->SelectVideoPage();
    EXPECT_EQ(t.w.Pages->currentWidget(), t.w.VideoPage);
    EXPECT_EQ(t.w.ViewTabs->maximumHeight(), 25);
    EXPECT_EQ(t.w.Dates->currentWidget(), t.w.Calendar);
    EXPECT_TRUE(t.w.KeyStr->isEnabled());
    // One refill for each switch, in order: true for pictures, then false for video.
    EXPECT_EQ(t.refills, (std::vector<bool>{true, false}));
    EXPECT_EQ(t.module->SearchMode, SearchTimeAxis);
    EXPECT_EQ(t.module->TimeRow, 0);
}

TEST(SearchTabsTest, TheViewsShowTheirPanelsAndHideTheQuickPictures) {
    Tabs t;
    // The page comes first because a checked view without a page tab amounts to no search mode.
    t.tabs->SelectVideoPage();
    t.tabs->SelectFileList();
    EXPECT_TRUE(t.w.FileList->isChecked());
    EXPECT_FALSE(t.w.TimeAxis->isChecked());
    EXPECT_EQ(t.w.Views->currentIndex(), 1);
    EXPECT_EQ(t.w.Dates->currentWidget(), t.w.Pickers);
    // The form is never shown, so isVisible would be false throughout; isHidden tells whether the
    // panel itself was switched off.
    EXPECT_FALSE(t.w.Progress->isHidden());
    EXPECT_EQ(t.module->SearchMode, SearchFileList);
    t.tabs->SelectTimeAxis();
    EXPECT_FALSE(t.w.FileList->isChecked());
    EXPECT_TRUE(t.w.TimeAxis->isChecked());
    EXPECT_EQ(t.w.Views->currentIndex(), 0);
    EXPECT_EQ(t.w.Dates->currentWidget(), t.w.Calendar);
    EXPECT_TRUE(t.w.Progress->isHidden());
    EXPECT_EQ(t.module->SearchMode, SearchTimeAxis);
    // The two view switches account for both calls, so choosing the video page must add none.
    EXPECT_EQ(t.hidden, 2);
}
