// The quick-picture strip driven without the window: the selection each
// search mode needs, the request with the search side's location and kind,
// the dialog over a found recording's times, the thumbnails shown and the
// viewer a thumbnail opens.

#include "client/playback/tests/PlaybackTestSupport.h"

#include "client/playback/Unit_Form_QuickPicture.h"
#include "client/playback/Unit_Form_Replay_QuickPicture.h"
#include "client/playback/Unit_VOD_FoundFiles.h"
#include "client/playback/Unit_VOD_QuickStrip.h"
#include "client/playback/Unit_VOD_RePlayModule.h"
#include "client/playback/Unit_VOD_SearchConditions.h"
#include "client/widgets/Unit_Form_CheckGrid.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

// Wires a strip to real search conditions and a found-file grid without the window. The member
// order matters: the initialisers run from top to bottom, so module and owner must exist before
// the boxes, conditions, grid and files built over them. The strip is created last, in the
// constructor body, and goes first on destruction.
struct Strip : PlaybackFixture {
    Strip() {
        panel.resize(700, 144);
        strip->setFixedSize(609, 58);
        // Three labels are enough for two pictures and one empty place; their parent widget owns
        // them.
        for (int i = 0; i < 3; ++i) images.push_back(new QLabel(strip));
        quick = std::make_unique<TVODQuickStrip>(*module, conditions, files, owner, *strip, images);
        conditions.RefillLocations(false);
        TVODPlayFileList found;
        found.Append(std::make_unique<TVODPlayFile>(File("a.mrs")));
        // Puts a.mrs in grid row 0, the row the tests select as the current cell.
        files.Fill(found);
    }
    // Runs as the initialiser of w, before the constructor body. Only the two boxes these tests
    // use are created.
    TVODSearchWidgets Widgets() {
        TVODSearchWidgets w;
        w.Location = new QComboBox(&owner);
        w.Kind = new QComboBox(&owner);
        return w;
    }
    // A quick picture of a.mrs whose image is a file when drawn is set.
    void Answer(TVODPlayFileList& list, const std::string& image, bool drawn) {
        if (drawn) {
            QImage picture(32, 24, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            // A failed save leaves only this helper, not the test, and then no record is appended.
            ASSERT_TRUE(picture.save(QString::fromStdString(image)));
        }
        TVODPlayFile* record = list.Append(std::make_unique<TVODPlayFile>(File("a.mrs")));
        record->ImageFileName = image;
        record->ImageTime = "2011-04-28 16:55:00";
    }

    std::unique_ptr<TRePlayModule> module = NewModule();
    QWidget owner;
    QWidget panel;
    QWidget* strip = new QWidget(&panel);
    std::vector<QLabel*> images;
    TVODSearchWidgets w = Widgets();
    TVODSearchConditions conditions{*module, w};
    TCheckGrid grid{&owner, "ctGrid_FileList", {"文件名"}, true};
    TVODFoundFiles files{*module, grid};
    std::unique_ptr<TVODQuickStrip> quick;
};

}  // namespace

// Runs both entry points for each case, the dialog through Ask and the direct Request, and expects
// both to refuse with the same text before a dialog opens or a command is sent.
TEST(QuickStripTest, EachModeNeedsItsSelection) {
    struct Case {
        TVODSearchMode mode;
        int timeRow;
        bool fileSelected;
        std::string error;
    };
    const Case cases[] = {
        {SearchTimeAxis, -1, true, "请选择一个时间轴"},
        {SearchTimeAxis, 0, true, "当前时间轴没有录像文件"},  // the row has no recording
        {SearchFileList, 0, false, "请选择一个文件"},
        {SearchPictures, 0, false, "请选择一个文件"},
    };
    for (const Case& c : cases) {
        Strip s;
        // Row -1 leaves the grid without a current cell, which is how a missing file selection is
        // produced.
        s.grid.setCurrentCell(c.fileSelected ? 0 : -1, 1);
        bool asked = false;
        // The assignment is meant: it records that the dialog was reached and at the same time
        // accepts it.
        s.quick->RunDialog = [&](TForm_Replay_QuickPicture&) { return asked = true; };
        s.quick->Ask(c.mode, c.timeRow);
        EXPECT_FALSE(s.quick->Request(c.mode, c.timeRow, 5, "08:00:00", "09:00:00")) << c.error;
        EXPECT_FALSE(asked) << c.error;
        EXPECT_TRUE(s.calls.empty()) << c.error;
        // The pair appears twice, once from Ask and once from Request.
        EXPECT_EQ(s.popups, (std::vector<std::pair<std::string, int>>(2, {c.error, 2})));
    }
}

TEST(QuickStripTest, ARequestCarriesTheSearchSidesLocationAndKind) {
    Strip s;
    s.module->Files.TimeAxisFiles[2].Append(std::make_unique<TVODPlayFile>(s.File("a.mrs")));
    s.w.Location->setCurrentIndex(1);
    // The kinds depend on the chosen location, so they are refilled after the location is set and
    // before a kind is picked.
    s.conditions.RefillKinds();
    s.w.Kind->setCurrentIndex(2);
    s.quick->Show(true);
    ASSERT_TRUE(s.quick->Request(SearchTimeAxis, 2, 5, "08:00:00", "09:00:00"));
    ASSERT_EQ(s.Commands(), std::vector<std::string>{"VOD_QuickPicture"});
    auto& sent = s.calls[0].pack;
    // The recording itself says location 3 and kind 0. The request carries the boxes instead: the
    // second location entry goes out as 2 and the third kind entry as 203.
    EXPECT_EQ(sent.FieldByName(1, "FileLocation").AsString(), "2");
    EXPECT_EQ(sent.FieldByName(1, "FileKind").AsString(), "203");
    EXPECT_EQ(sent.FieldByName(1, "PictureNum").AsString(), "5");
    // The strip was shown just before the request, which hides it, so old thumbnails do not stay
    // up while the answer is awaited.
    EXPECT_FALSE(s.quick->Shown());
    // The answer is filed under this request's mode and row.
    EXPECT_EQ(s.module->SearchMode, SearchTimeAxis);
    EXPECT_EQ(s.module->TimeRow, 2);
}

TEST(QuickStripTest, TheDialogOffersTheFoundRecordingsTimes) {
    Strip s;
    s.grid.setCurrentCell(0, 1);
    std::string start, end;
    bool accept = false;
    s.quick->RunDialog = [&](TForm_Replay_QuickPicture& dialog) {
        start = dialog.StartTimeText;
        end = dialog.EndTimeText;
        dialog.PictureCount = 3;
        return accept;
    };
    s.quick->Ask(SearchFileList, -1);
    // The dialog gets the recording's text as it stands, slashes included; only the request brings
    // the times into one form.
    EXPECT_EQ(start, "2011/04/28 16:53:59");
    EXPECT_EQ(end, "2011-04-28 17:00:00");
    EXPECT_TRUE(s.calls.empty());  // cancelled
    // The dialog callback captured accept by reference, so the same callback now confirms.
    accept = true;
    size_t sentInside = 0;
    s.quick->RunStep = [&](std::function<void()> step) {
        step();
        // Counted right after the step has run, which shows that the command is sent inside
        // RunStep and not before or after it.
        sentInside = s.calls.size();
    };
    s.quick->Ask(SearchFileList, -1);
    EXPECT_EQ(sentInside, 1u);
    ASSERT_EQ(s.Commands(), std::vector<std::string>{"VOD_QuickPicture"});
    EXPECT_EQ(s.calls[0].pack.FieldByName(1, "PictureNum").AsString(), "3");
    EXPECT_EQ(s.calls[0].pack.FieldByName(1, "FileName").AsString(), "a.mrs");
}

TEST(QuickStripTest, ThumbnailsShowAndAPressOpensTheViewer) {
    Strip s;
    const std::string drawn = s.home.Path() + "q1.jpg";
    const std::string missing = s.home.Path() + "q2.jpg";
    s.Answer(s.module->Files.TimeAxisQuickPictures[1], drawn, true);
    s.Answer(s.module->Files.TimeAxisQuickPictures[1], missing, false);
    s.quick->Toggle(SearchTimeAxis, 1);
    ASSERT_TRUE(s.quick->Shown());
    // isHidden looks at the strip's own flag. isVisible would be false here in any case, because
    // the panel around it is never shown.
    EXPECT_FALSE(s.strip->isHidden());
    // The strip is centred in its panel by whole-number division: (700 - 609) / 2 gives 45 and
    // (144 - 58) / 2 gives 43.
    EXPECT_EQ(s.strip->pos(), QPoint((700 - 609) / 2, (144 - 58) / 2));
    EXPECT_EQ(s.images[0]->toolTip().toStdString(), drawn);
    EXPECT_FALSE(s.images[0]->pixmap().isNull());
    // A picture missing from the disk still keeps its place and its path as the tool tip; only the
    // image is absent.
    EXPECT_EQ(s.images[1]->toolTip().toStdString(), missing);
    EXPECT_TRUE(s.images[1]->pixmap().isNull());
    EXPECT_TRUE(s.images[2]->toolTip().isEmpty());

    // A picture that is not on the disk, or an empty place, opens nothing.
    EXPECT_TRUE(s.quick->PressImage(s.images[1]));
    EXPECT_TRUE(s.quick->PressImage(s.images[2]));
    EXPECT_EQ(s.quick->Viewer(), nullptr);
    // The return value tells whether the widget is one of the strip's labels, not whether a viewer
    // opened: a foreign widget gives false, an empty label true.
    EXPECT_FALSE(s.quick->PressImage(&s.owner));
    EXPECT_TRUE(s.quick->PressImage(s.images[0]));
    ASSERT_NE(s.quick->Viewer(), nullptr);
    EXPECT_EQ(s.quick->Viewer()->File().ImageFileName, drawn);

    s.quick->Toggle(SearchTimeAxis, 1);
    EXPECT_FALSE(s.quick->Shown());
    EXPECT_TRUE(s.strip->isHidden());
}
