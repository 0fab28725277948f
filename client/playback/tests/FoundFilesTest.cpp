// The found-file list driven without the window: its rows, playing one row
// or the ticked rows, the download of a row, the menu and the folder of a
// local recording.

#include "client/playback/tests/PlaybackTestSupport.h"

#include "client/playback/Unit_VOD_FoundFiles.h"
#include "client/playback/Unit_VOD_RePlayModule.h"
#include "client/widgets/Unit_Form_CheckGrid.h"

#include <QAction>
#include <QDir>
#include <QMenu>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

// A fixture with the list, its grid and a menu, where opened folders are recorded instead of
// shown. The grid stands before files because files is built on a reference to it.
struct Found : PaneFixture {
    Found() {
        files.OpenFolder = [this](const QString& folder) { opened.push_back(folder); };
        // The object names are set because the menu test looks the actions up by them.
        for (const char* name : {"N1", "N2", "N3"}) menu.addAction(name)->setObjectName(name);
    }
    // Fills the rows from a list of records named as given.
    void Show(const std::vector<std::string>& names) {
        // This list dies when Show returns, so every test that uses Show also relies on the rows
        // holding copies.
        TVODPlayFileList list;
        for (const std::string& name : names) list.Append(std::make_unique<TVODPlayFile>(File(name)));
        files.Fill(list);
    }
    // Names come in pane order, not in the order in which playing began; the expected lists below
    // depend on that.
    std::vector<std::string> Playing() {
        std::vector<std::string> names;
        for (int i = 0; i < module->Panes.Count(); ++i)
            if (module->Panes.Items(i)->Play.Playing) names.push_back(module->Panes.Items(i)->Play.FileName());
        return names;
    }

    QMenu menu;
    TCheckGrid grid{nullptr,
                    "ctGrid_FileList",
                    {"文件名", "文件类型", "主机", "通道", "位置", "开始时间", "结束时间", "文件长度"},
                    true};
    TVODFoundFiles files{*module, grid};
    std::vector<QString> opened;
};

}  // namespace

TEST(FoundFilesTest, RowsShowTheRecordsAndOutliveTheirList) {
    Found f;
    TVODPlayFileList list;
    TVODPlayFile* known = list.Append(std::make_unique<TVODPlayFile>(f.File("a.mrs")));
    known->FileKind = 107;
    TVODPlayFile* stranger = list.Append(std::make_unique<TVODPlayFile>(f.File("b.mrs")));
    // Neither id is known to the fixture, so host and channel both read 未知 in the second row.
    stranger->HostID = "gone";
    stranger->ChannelID = "gone";
    stranger->Location = 1;
    // Without an end time the row shows neither an end nor a length.
    stranger->EndTime.clear();
    // Three rows are shown first so that the count of 2 after the next Fill proves that it
    // replaces rows and does not append.
    f.Show({"old.mrs", "older.mrs", "oldest.mrs"});
    f.files.Fill(list);
    ASSERT_EQ(f.grid.rowCount(), 2);
    // Nine cells stand against eight headings, since the tick comes first as "0". The length is
    // 17:00:00 less 16:53:59, that is 6 minutes and 1 second.
    const std::vector<std::string> first = {
        "0", "a.mrs", "报警录像", "一号主机", "大门", "主机", "2011/04/28 16:53:59", "2011-04-28 17:00:00", "6分1秒"};
    const std::vector<std::string> second = {"0", "b.mrs", "本地录像", "未知", "未知", "本地", "2011/04/28 16:53:59",
                                             "",  ""};
    for (int c = 0; c < 9; ++c) {
        EXPECT_EQ(f.grid.Cell(0, c), first[c]) << c;
        EXPECT_EQ(f.grid.Cell(1, c), second[c]) << c;
    }
    // The next answer frees the records; the rows keep their own copies.
    list.Clear();
    ASSERT_NE(f.files.File(1), nullptr);
    EXPECT_EQ(f.files.File(1)->FileName, "b.mrs");
    // Index 2 is one past the last row and gives null, as does a negative index.
    EXPECT_EQ(f.files.File(2), nullptr);
    EXPECT_EQ(f.files.File(-1), nullptr);
    f.files.Clear();
    EXPECT_EQ(f.grid.rowCount(), 0);
    EXPECT_EQ(f.files.File(0), nullptr);
}

TEST(FoundFilesTest, OneRowPlaysInTheCurrentPane) {
    Found f;
    f.Show({"a.mrs", "b.mrs"});
    // Pane 3 is made current so that playing in the first pane by default would fail the test.
    f.module->Panes.Select(3);
    f.grid.SetChecked(1, true);
    f.files.PlayRow(1, false);  // the menu's play leaves the tick
    EXPECT_TRUE(f.grid.Checked(1));
    // Row 0 takes over the pane in which row 1 was playing, which is why only a.mrs is left
    // afterwards.
    f.files.PlayRow(0, true);  // the double click clears it
    EXPECT_EQ(f.Playing(), std::vector<std::string>{"a.mrs"});
    EXPECT_EQ(f.module->Panes.Items(3)->Play.FileName(), "a.mrs");
    // Row 0 had no tick at the first double click, so the clearing is checked here with a tick
    // that is really set.
    f.grid.SetChecked(0, true);
    f.files.PlayRow(0, true);
    EXPECT_FALSE(f.grid.Checked(0));
    // Earlier calls are dropped so that the final check speaks for the two bad rows alone.
    f.calls.clear();
    f.files.PlayRow(5, true);  // no such row
    f.files.PlayRow(-1, false);
    EXPECT_TRUE(f.calls.empty());
}

TEST(FoundFilesTest, TickedRowsPlayInTheIdlePanesUpToSixteen) {
    struct Case {
        std::vector<int> ticked;
        int alreadyPlaying;  // panes 5.. playing before
        std::vector<std::string> playing;
        std::string popup;  // empty: none
    };
    // Ticked and playing recordings are counted together: 3 + 14 = 17 is over sixteen and refused
    // whole, with nothing started, while 3 + 4 = 7 fits. With no tick at all the user is asked to
    // choose a file.
    const Case cases[] = {
        {{}, 0, {}, "请选择一个文件"},
        {{2}, 0, {"c.mrs"}, ""},
        {{0, 2}, 0, {"a.mrs", "c.mrs"}, ""},
        {{0, 1, 2}, 14, {}, "选择文件数太多，超过播放窗口数"},
        {{0, 1, 2}, 4, {"a.mrs", "b.mrs", "c.mrs", "x.mrs", "x.mrs", "x.mrs", "x.mrs"}, ""},
    };
    for (const Case& c : cases) {
        Found f;
        f.Show({"a.mrs", "b.mrs", "c.mrs"});
        // Occupied panes start at index 5, so new recordings find idle panes before them and come
        // first in the expected list. With 14 of them the last index is 18: the limit is on how
        // many play, not on the pane's index.
        for (int i = 0; i < c.alreadyPlaying; ++i) ASSERT_TRUE(f.module->Panes.Items(5 + i)->PlayFile(f.File("x.mrs")));
        for (int row : c.ticked) f.grid.SetChecked(row, true);
        f.files.PlayTicked();
        std::vector<std::string> expected = c.playing;
        // After a refusal only the recordings that played before remain, which is an empty list
        // when there were none.
        if (!c.popup.empty()) expected.assign(c.alreadyPlaying, "x.mrs");
        EXPECT_EQ(f.Playing(), expected) << c.ticked.size() << "+" << c.alreadyPlaying;
        EXPECT_EQ(f.popups.empty() ? "" : f.popups.back().first, c.popup);
        // What played is no longer ticked; a refused choice stays ticked.
        for (int row : c.ticked) EXPECT_EQ(f.grid.Checked(row), !c.popup.empty()) << row;
    }
}

TEST(FoundFilesTest, DownloadSendsTheRecordOnceAndLogsIt) {
    Found f;
    f.Show({"a.mrs", "b.mrs"});
    f.files.DownloadRow(1);
    ASSERT_EQ(f.Commands(), std::vector<std::string>{"VOD_Download"});
    auto& pack = f.calls[0].pack;
    EXPECT_EQ(pack.FieldByName(1, "FileName").AsString(), "b.mrs");
    // The start goes out with dashes although the grid shows it with slashes.
    EXPECT_EQ(pack.FieldByName(1, "StartTime").AsString(), "2011-04-28 16:53:59");
    // The location travels as its number in text form, not as the word shown in the row.
    EXPECT_EQ(pack.FieldByName(1, "FileLocation").AsString(), "3");
    EXPECT_EQ(pack.FieldByName(1, "FilePath").AsString(), f.module->Env.UserFolder());
    EXPECT_EQ(f.popups.back(), std::make_pair(std::string("开始下载"), 0));
    EXPECT_EQ(f.opLog, std::vector<std::string>{"回放下载 （主机）一号主机 （通道）大门 (文件)b.mrs"});

    f.calls.clear();
    // The second request for the same row sends no command and writes only a pop-up saying it is
    // already downloading.
    f.files.DownloadRow(1);
    EXPECT_TRUE(f.calls.empty());
    EXPECT_EQ(f.popups.back(), std::make_pair(std::string("已在下载"), 0));
    // Row 7 does not exist, and nothing is sent for it.
    f.files.DownloadRow(7);
    EXPECT_TRUE(f.calls.empty());
}

TEST(FoundFilesTest, MenuOffersWhatTheSelectedRowAllows) {
    struct Case {
        int row;
        int location;
        bool play, download, folder;
    };
    // Locations 2 and 3 allow a download, while location 1, a local recording, offers its folder
    // instead. With row -1 no row is selected and all three actions are off.
    const Case cases[] = {
        {-1, 3, false, false, false},
        {0, 3, true, true, false},
        {0, 2, true, true, false},
        {0, 1, true, false, true},
    };
    for (const Case& c : cases) {
        Found f;
        TVODPlayFileList list;
        list.Append(std::make_unique<TVODPlayFile>(f.File()))->Location = c.location;
        f.files.Fill(list);
        f.grid.setCurrentCell(c.row, 1);
        f.files.EnableMenu(f.menu);
        auto enabled = [&](const char* name) { return f.menu.findChild<QAction*>(name)->isEnabled(); };
        EXPECT_EQ(enabled("N1"), c.play) << c.row << " " << c.location;
        EXPECT_EQ(enabled("N2"), c.download) << c.row << " " << c.location;
        EXPECT_EQ(enabled("N3"), c.folder) << c.row << " " << c.location;
    }
}

TEST(FoundFilesTest, TheFolderOfALocalRecordingOpensWhenItExists) {
    Found f;
    // Only the folder is made, never a.mrs itself: it is the folder's existence that decides.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(f.home.Path() + "media")));
    f.Show({f.home.Path() + "media/a.mrs", f.home.Path() + "missing/b.mrs"});
    f.files.OpenRowFolder(0);
    ASSERT_EQ(f.opened.size(), 1u);
    // Comparing as QDir ignores differences in spelling such as a trailing separator.
    EXPECT_EQ(QDir(f.opened[0]), QDir(QString::fromStdString(f.home.Path() + "media")));
    f.files.OpenRowFolder(1);
    f.files.OpenRowFolder(-1);
    EXPECT_EQ(f.opened.size(), 1u);
    // Two calls were refused but one pop-up appears: the missing folder is reported, the invalid
    // row passes silently.
    EXPECT_EQ(f.popups, (std::vector<std::pair<std::string, int>>{{"路径不存在", 2}}));
}
