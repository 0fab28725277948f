// The playback controls driven without the window: the pane menu's states,
// closing a recording pane, the play button on the file-list tab, the Alt
// keys and the title bars.

#include "client/playback/tests/PlaybackTestSupport.h"

#include "client/playback/Unit_VOD_FoundFiles.h"
#include "client/playback/Unit_VOD_PaneControls.h"
#include "client/playback/Unit_VOD_RePlayModule.h"
#include "client/widgets/Unit_Form_CheckGrid.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

// Members are built in the order they are declared, after the PaneFixture base: files needs module
// and grid, and controls needs files, so this order must be kept.
struct Controls : PaneFixture {
    Controls() {
        // The object name is what Enabled and Text search for. A name missing from this list would
        // make findChild return null, and the helper would then dereference it.
        for (const char* name :
             {"Menu_Close", "Menu_CloseAll", "Menu_Download", "Menu_Tag", "Menu_TagAll", "Menu_AllFullScreen"})
            menu.addAction(name)->setObjectName(name);
        // Stands in for the question dialog. The counter lets a test tell "closed without asking"
        // from "asked and answered yes", and confirm is read at each call, so a test can change
        // the answer midway.
        controls.ConfirmCloseRecording = [this] {
            ++asked;
            return confirm;
        };
    }
    TVODContext* Pane() { return module->Panes.Current(); }
    // The current pane plays file; the calls so far are forgotten.
    void Play(TVODPlayFile file) {
        // A failed ASSERT leaves just this helper, not the test that called it, so the calls would
        // then stay uncleared and the test would run on.
        ASSERT_TRUE(Pane()->PlayFile(file));
        calls.clear();
    }
    bool Enabled(const char* name) { return menu.findChild<QAction*>(name)->isEnabled(); }
    QString Text(const char* name) { return menu.findChild<QAction*>(name)->text(); }

    QMenu menu;
    TCheckGrid grid{host.get(), "ctGrid_FileList", {"文件名"}, true};
    TVODFoundFiles files{*module, grid};
    TVODPaneControls controls{*module, files, *host};
    bool confirm = false;
    int asked = 0;
};

}  // namespace

TEST(PaneControlsTest, TheMenuOffersWhatTheCurrentPaneAllows) {
    struct Case {
        const char* what;
        bool playing;
        int location, playKind;
        bool downloadRight;
        bool close, download;
    };
    // Close follows playing alone. Download needs three more things at once: location 3, play kind
    // 0 and the download right. The last three rows each break one of these, so a failing row
    // points at the condition that was lost.
    const Case cases[] = {
        {"idle", false, 3, 0, true, false, false},     {"recorder", true, 3, 0, true, true, true},
        {"local disk", true, 1, 0, true, true, false}, {"by time", true, 3, 1, true, true, false},
        {"no right", true, 3, 0, false, true, false},
    };
    for (const Case& c : cases) {
        Controls s;
        // Every right but the download right is granted, so a changed menu state in the last row
        // can come just from that one right.
        s.module->Env.HasRight = [&](TVODEnv::Right right, const std::string&) {
            return right != TVODEnv::RightDownload || c.downloadRight;
        };
        TVODPlayFile file = s.File();
        file.Location = c.location;
        file.PlayKind = c.playKind;
        if (c.playing) s.Play(file);
        // The playing flag is passed a second time as the menu's full-screen state. This covers
        // both texts of Menu_AllFullScreen, "leave full screen" for true and "full screen" for
        // false, without a column of its own.
        s.controls.PrepareMenu(s.menu, c.playing);
        EXPECT_EQ(s.Enabled("Menu_Close"), c.close) << c.what;
        EXPECT_EQ(s.Enabled("Menu_Download"), c.download) << c.what;
        for (const char* always : {"Menu_CloseAll", "Menu_Tag", "Menu_TagAll", "Menu_AllFullScreen"})
            EXPECT_TRUE(s.Enabled(always)) << c.what << " " << always;
        EXPECT_EQ(s.Text("Menu_AllFullScreen"), QString::fromUtf8(c.playing ? "退出全屏" : "全屏")) << c.what;
    }
}

TEST(PaneControlsTest, TitleBarsFollowTheMenusOffer) {
    Controls s;
    s.controls.PrepareMenu(s.menu, false);
    EXPECT_EQ(s.Text("Menu_TagAll"), QString::fromUtf8("隐藏所有标题框"));
    EXPECT_EQ(s.Text("Menu_Tag"), QString::fromUtf8("隐藏标题框"));
    // Hides the title bar of the current pane only, so after the next PrepareMenu the single entry
    // offers to show while other panes still have theirs.
    s.controls.ToggleTag();
    EXPECT_FALSE(s.Pane()->ShowTag);
    s.controls.PrepareMenu(s.menu, false);
    EXPECT_EQ(s.Text("Menu_Tag"), QString::fromUtf8("显示标题框"));
    // PrepareMenu runs before each ToggleAllTags, so the toggle meets the menu as a user would see
    // it: first with an offer to hide, then, once no bar is left, with an offer to show.
    s.controls.ToggleAllTags(s.menu);  // others still show theirs: all are hidden
    for (int i = 0; i < s.module->Panes.Count(); ++i) EXPECT_FALSE(s.module->Panes.Items(i)->ShowTag) << i;
    s.controls.PrepareMenu(s.menu, false);
    EXPECT_EQ(s.Text("Menu_TagAll"), QString::fromUtf8("显示所有标题框"));
    s.controls.ToggleAllTags(s.menu);
    for (int i = 0; i < s.module->Panes.Count(); ++i) EXPECT_TRUE(s.module->Panes.Items(i)->ShowTag) << i;
}

TEST(PaneControlsTest, ClosingARecordingPaneAsksFirst) {
    Controls s;
    s.Play(s.File());
    s.controls.Close();
    EXPECT_EQ(s.asked, 0);
    EXPECT_FALSE(s.Pane()->Play.Playing);

    s.Play(s.File());
    // The flag is set straight on the pane, so no record command is needed to reach the asking
    // branch. The answer is still no here, which must leave the pane playing; the same pane is
    // then closed with yes.
    s.Pane()->Play.Recording = true;
    s.controls.Close();
    EXPECT_EQ(s.asked, 1);
    EXPECT_TRUE(s.Pane()->Play.Playing);
    s.confirm = true;
    s.controls.Close();
    EXPECT_FALSE(s.Pane()->Play.Playing);
}

TEST(PaneControlsTest, PlayOnAnIdlePanePlaysTheTickedRowsOfTheFileList) {
    // Both modes get the same ticked row. On the time axis the tick must be ignored and the pane
    // stays idle; on the file list the row's file starts.
    for (TVODSearchMode mode : {SearchTimeAxis, SearchFileList}) {
        Controls s;
        TVODPlayFileList found;
        found.Append(std::make_unique<TVODPlayFile>(s.File("a.mrs")));
        s.files.Fill(found);
        s.grid.SetChecked(0, true);
        s.controls.Play(mode);
        EXPECT_EQ(s.Pane()->Play.Playing, mode == SearchFileList) << mode;
        // A playing pane just plays on at normal speed.
        s.calls.clear();
        // The tick is set again so the final check has a known start: Play on a pane that already
        // plays must send one command and leave the ticked row for later.
        s.grid.SetChecked(0, true);
        if (mode == SearchFileList) s.controls.Play(mode);
        EXPECT_EQ(s.Commands().size(), mode == SearchFileList ? 1u : 0u);
        EXPECT_TRUE(s.grid.Checked(0));
    }
}

TEST(PaneControlsTest, AltKeysWorkOnThePlayingPane) {
    struct Case {
        int key;
        std::vector<std::string> commands;
    };
    // Several keys share a command: C and J both stop, and F, G, H and D all set the speed. The
    // table checks the command name, not the speed that is sent.
    const Case cases[] = {
        {Qt::Key_C, {"VOD_StopPlay"}},     {Qt::Key_J, {"VOD_StopPlay"}},     {Qt::Key_P, {"VOD_Picture"}},
        {Qt::Key_Q, {"VOD_OpenSound"}},    {Qt::Key_V, {"VOD_Record"}},       {Qt::Key_F, {"VOD_SetPlaySpeed"}},
        {Qt::Key_G, {"VOD_SetPlaySpeed"}}, {Qt::Key_H, {"VOD_SetPlaySpeed"}}, {Qt::Key_D, {"VOD_SetPlaySpeed"}},
    };
    for (const Case& c : cases) {
        // AltKey returns true on an idle pane as well: the key counts as handled although nothing
        // is sent. Play then clears the calls, so the command D sent while idle is not counted in
        // the second check.
        Controls s;
        // On an idle pane only the play key sends: normal speed, as the play button does.
        EXPECT_TRUE(s.controls.AltKey(c.key, SearchTimeAxis));
        EXPECT_EQ(s.calls.empty(), c.key != Qt::Key_D) << c.key;
        s.Play(s.File());
        EXPECT_TRUE(s.controls.AltKey(c.key, SearchTimeAxis));
        EXPECT_EQ(s.Commands(), c.commands) << c.key;
    }
    Controls s;
    EXPECT_FALSE(s.controls.AltKey(Qt::Key_Z, SearchTimeAxis));
}

TEST(PaneControlsTest, MenuSpeedStepsStopAtTheEnds) {
    Controls s;
    s.Play(s.File());
    // Levels run from -2 to 2. At either end a further step must send nothing, which is why the
    // calls are checked once after both attempts.
    s.Pane()->Play.SpeedLevel = 2;
    s.controls.Fast();
    s.Pane()->Play.SpeedLevel = -2;
    s.controls.Slow();
    EXPECT_TRUE(s.calls.empty());
    // One below the top, so the last permitted step, 1 to 2, is shown to work.
    s.Pane()->Play.SpeedLevel = 1;
    s.controls.Fast();
    EXPECT_EQ(s.Pane()->Play.SpeedLevel, 2);
    s.controls.PlayPause();
    EXPECT_TRUE(s.Pane()->Play.Paused);
    // Resuming does not return to the speed from before the pause: the level was 2 and must now be
    // 0, normal speed.
    s.controls.PlayPause();
    EXPECT_FALSE(s.Pane()->Play.Paused);
    EXPECT_EQ(s.Pane()->Play.SpeedLevel, 0);
}
