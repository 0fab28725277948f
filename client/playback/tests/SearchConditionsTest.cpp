// The playback window's search side driven without the window: what each
// search mode sends, what it refuses, what it clears before the answer
// comes, and the location and kind boxes as the page and location change.

#include "client/playback/tests/PlaybackTestSupport.h"

#include "client/playback/Unit_VOD_RePlayModule.h"
#include "client/playback/Unit_VOD_SearchConditions.h"
#include "client/widgets/Unit_Handler_TimeEdits.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

// Runs a TVODSearchConditions against a real module and bare Qt widgets, and reads the outcome
// from recorded calls, recorded popups and two hook counters. A test selects a tree node, sets
// boxes or pickers, then calls Start, which either refuses with a popup or sends one request whose
// fields Sent reads back. The constructor gives a valid starting state, so a test changes just
// what it is about. The module, the widgets and their parent are declared before the search object
// that works on them, so they are destroyed after it.
struct Conditions : PlaybackFixture {
    Conditions() {
        w.Tree = new QTreeWidget(&side);
        w.Location = new QComboBox(&side);
        w.Kind = new QComboBox(&side);
        // The box starts with the prompt as ordinary text, so a search with an untouched box must
        // recognise that text and not send it as a keyword.
        w.KeyStr = new QLineEdit(QString::fromUtf8(TVODSearchConditions::kNoKeyword), &side);
        w.Calendar = new QCalendarWidget(&side);
        w.CalendarCaption = new QLabel(&side);
        w.StartDate = NewDateEdit(&side, "start date");
        w.StartTime = NewTimeEdit(&side, "start time");
        w.EndDate = NewDateEdit(&side, "end date");
        w.EndTime = NewTimeEdit(&side, "end time");
        // The pickers run from 28 April 08:00:00 to 29 April 09:30:15 while the calendar stands on
        // 3 May, outside that range. A request built from the wrong source therefore shows up in
        // its dates.
        w.StartDate->setDate(QDate(2011, 4, 28));
        w.StartTime->setTime(QTime(8, 0, 0));
        w.EndDate->setDate(QDate(2011, 4, 29));
        w.EndTime->setTime(QTime(9, 30, 15));
        w.Calendar->setSelectedDate(QDate(2011, 5, 3));
        search = std::make_unique<TVODSearchConditions>(*module, w);
        search->ClearFoundFiles = [this] { ++foundCleared; };
        search->HideQuickStrip = [this] { ++stripHidden; };
        // The tree must be loaded before a test can find a node by name, and the location box must
        // be filled before an index can be set on it. Filling the locations for the video page
        // fills the kinds too.
        search->LoadTree();
        search->RefillLocations(false);
    }
    // MatchRecursive reaches below the top level and, with no other flag, compares the whole text.
    // A name that is not found gives a null item, so nothing is selected and the next Start is
    // refused.
    void SelectChannel() { w.Tree->setCurrentItem(w.Tree->findItems("大门", Qt::MatchRecursive).value(0)); }
    // Reads the first recorded call; at() throws if nothing was sent, so tests assert that Start
    // succeeded before using it.
    std::string Sent(const char* field) { return calls.at(0).pack.FieldByName(1, field).AsString(); }
    std::vector<QString> Entries(QComboBox* box) const {
        std::vector<QString> texts;
        for (int i = 0; i < box->count(); ++i) texts.push_back(box->itemText(i));
        return texts;
    }

    std::unique_ptr<TRePlayModule> module = NewModule();
    QWidget side;
    TVODSearchWidgets w;
    std::unique_ptr<TVODSearchConditions> search;
    int foundCleared = 0;
    int stripHidden = 0;
};

}  // namespace

TEST(SearchConditionsTest, RefusedSearchesWarnAndSendNothing) {
    struct Case {
        const char* node;  // the selected tree node; null: none
        TVODSearchMode mode;
        int location;  // the location entry
        int timeRow;
        std::string warning;
    };
    // Each row has one thing wrong, so the warning identifies the check that refused. A
    // headquarters or host node counts as no channel; location 2 is the remote host entry, and row
    // -1 means no time row is chosen.
    const Case cases[] = {
        {nullptr, SearchFileList, 0, 0, "请选择通道"},
        {"总部", SearchFileList, 0, 0, "请选择通道"},
        {"一号主机", SearchPictures, 0, 0, "请选择通道"},
        {"大门", SearchTimeAxis, 2, 0, "时间轴方式不支持远程主机回放"},
        {"大门", SearchTimeAxis, 0, -1, "请选择时间轴"},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps calls, popups and counters from carrying over.
        Conditions s;
        if (c.node) s.w.Tree->setCurrentItem(s.w.Tree->findItems(c.node, Qt::MatchRecursive).value(0));
        s.w.Location->setCurrentIndex(c.location);
        EXPECT_FALSE(s.search->Start(c.mode, c.timeRow)) << c.warning;
        EXPECT_TRUE(s.calls.empty()) << c.warning;
        ASSERT_EQ(s.popups.size(), 1u) << c.warning;
        EXPECT_EQ(s.popups[0], std::make_pair(c.warning, 1));
        // The counters only go up, so a sum of 0 proves that neither hook ran: a refused search
        // leaves the old results on view.
        EXPECT_EQ(s.foundCleared + s.stripHidden, 0) << c.warning;
    }
}

// The time axis asks for the calendar's whole day whatever the pickers show;
// the others for the pickers' range. Each clears what its answer refills.
TEST(SearchConditionsTest, EachModeSendsItsRangeAndClearsItsViews) {
    struct Case {
        TVODSearchMode mode;
        std::string start, end, fileType;
        int foundCleared, stripHidden;
    };
    const Case cases[] = {
        {SearchTimeAxis, "2011-05-03 00:00:00", "2011-05-03 23:59:59", "0", 0, 1},
        {SearchFileList, "2011-04-28 08:00:00", "2011-04-29 09:30:15", "0", 1, 1},
        {SearchPictures, "2011-04-28 08:00:00", "2011-04-29 09:30:15", "1", 0, 0},
    };
    for (const Case& c : cases) {
        Conditions s;
        // One old file goes into both lists, so a cleared list counts 0 and an untouched one 1.
        // The picture search empties the first, the file list search the second, and the time axis
        // neither.
        s.module->Files.PictureFiles.Append(std::make_unique<TVODPlayFile>(s.File("old.jpg")));
        s.module->Files.FileListQuickPictures.Append(std::make_unique<TVODPlayFile>(s.File("old.jpg")));
        s.SelectChannel();
        ASSERT_TRUE(s.search->Start(c.mode, 4)) << c.mode;
        ASSERT_EQ(s.Commands(), std::vector<std::string>{"VOD_FindFile"}) << c.mode;
        EXPECT_EQ(s.Sent("ChannelID"), "C1");
        EXPECT_EQ(s.Sent("StartTime"), c.start) << c.mode;
        EXPECT_EQ(s.Sent("EndTime"), c.end) << c.mode;
        EXPECT_EQ(s.Sent("FileType"), c.fileType) << c.mode;
        // The untouched location box is at index 0, the local entry, which is sent as 1.
        EXPECT_EQ(s.Sent("FileLocation"), "1");
        EXPECT_EQ(s.foundCleared, c.foundCleared) << c.mode;
        EXPECT_EQ(s.stripHidden, c.stripHidden) << c.mode;
        EXPECT_EQ(s.module->Files.PictureFiles.Count(), c.mode == SearchPictures ? 0 : 1) << c.mode;
        EXPECT_EQ(s.module->Files.FileListQuickPictures.Count(), c.mode == SearchFileList ? 0 : 1) << c.mode;
        // The answer is filed by the mode and row of this search.
        EXPECT_EQ(s.module->SearchMode, c.mode);
        EXPECT_EQ(s.module->TimeRow, 4);
    }
}

TEST(SearchConditionsTest, TheKeywordPromptSendsNoKeyword) {
    for (const QString& typed : {QString::fromUtf8(TVODSearchConditions::kNoKeyword), QString::fromUtf8("后门")}) {
        Conditions s;
        s.SelectChannel();
        s.w.KeyStr->setText(typed);
        ASSERT_TRUE(s.search->Start(SearchFileList, 0));
        // The prompt gives an empty field, and a real word goes out unchanged.
        EXPECT_EQ(s.Sent("KeyStr"), typed == "后门" ? "后门" : "");
    }
}

TEST(SearchConditionsTest, TheSendingStepRunsInsideTheWindowsWait) {
    Conditions s;
    s.SelectChannel();
    size_t sentInside = 0;
    // Replaces the runner with one that performs the step at once and counts the calls as it
    // returns. A request sent only after the runner had finished would leave the count at 0.
    s.search->RunStep = [&](std::function<void()> step) {
        step();
        sentInside = s.calls.size();
    };
    EXPECT_TRUE(s.search->Start(SearchFileList, 0));
    EXPECT_EQ(sentInside, 1u);
    // No mode: nothing to wait for.
    s.search->RunStep = [](std::function<void()>) { FAIL() << "waited for no search"; };
    EXPECT_FALSE(s.search->Start(SearchNone, 0));
}

TEST(SearchConditionsTest, LocationAndKindBoxesFollowThePageAndLocation) {
    Conditions s;
    EXPECT_EQ(s.Entries(s.w.Location), (std::vector<QString>{"本地", "点播服务器", "远程主机"}));
    EXPECT_EQ(s.Entries(s.w.Kind), (std::vector<QString>{"全部录像", "手动录像", "下载录像", "计划录像", "报警录像"}));
    s.w.Location->setCurrentIndex(1);
    // After the index change the test asks for the kinds itself. The server offers three kinds in
    // its own order, so the same index means another kind than it does for local files.
    s.search->RefillKinds();
    EXPECT_EQ(s.Entries(s.w.Kind), (std::vector<QString>{"全部录像", "计划录像", "手动录像"}));
    EXPECT_EQ(s.search->Location(), 2);
    s.w.Kind->setCurrentIndex(1);
    // The kind is a code and not the list position: index 1 here gives 201.
    EXPECT_EQ(s.search->FileKind(), 201);

    s.search->RefillLocations(true);
    // Pictures can be searched only locally, and this one call swaps the kind list as well.
    EXPECT_EQ(s.Entries(s.w.Location), std::vector<QString>{"本地"});
    EXPECT_EQ(s.Entries(s.w.Kind), (std::vector<QString>{"全部抓图", "手动抓图", "报警抓图"}));
    // The page is remembered when the location box is closed again.
    s.search->RefillKinds();
    EXPECT_EQ(s.search->FileKind(), 1);
}

TEST(SearchConditionsTest, CaptionAndPickersAtShow) {
    Conditions s;
    // Turning the page leaves the selected date at 3 May 2011, so the caption has to come from the
    // page shown.
    s.w.Calendar->setCurrentPage(2010, 10);
    s.search->UpdateCalendarCaption();
    EXPECT_EQ(s.w.CalendarCaption->text(), QString::fromUtf8("2010年 10月"));
    // False stands for a later show: the end date moves to today and the start date stays. True
    // also moves the start, to today at midnight.
    s.search->ResetPickers(false);
    EXPECT_EQ(s.w.EndDate->date(), QDate::currentDate());
    EXPECT_EQ(s.w.StartDate->date(), QDate(2011, 4, 28));  // kept after the first show
    s.search->ResetPickers(true);
    EXPECT_EQ(s.w.StartDate->date(), QDate::currentDate());
    EXPECT_EQ(s.w.StartTime->time(), QTime(0, 0, 0));
}
