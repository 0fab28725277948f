// Pane layouts, the video window inside a pane, the time axis arithmetic and
// the texts of found files.

#include "client/core/tests/CoreTestSupport.h"
#include "client/playback/Unit_VOD_ButtonPictures.h"
#include "client/playback/Unit_VOD_FileText.h"
#include "client/playback/Unit_VOD_Layout.h"
#include "client/playback/Unit_VOD_TimeAxis.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace Client;

// First and last rectangles pin down each layout. With 36 panes 640 / 6 is cut to 106, so the last
// column starts at 5 * 106 = 530. The last rectangle can be taller than a plain cell: with 16
// panes 480 / 4 is 120, yet 121 is expected.
TEST(LayoutTest, GridLayouts) {
    struct Case {
        int count, width, height;
        TPaneRect first, last;
    } cases[] = {
        {1, 640, 480, {0, 0, 640, 480}, {0, 0, 640, 480}},      {4, 640, 480, {0, 0, 320, 240}, {320, 240, 320, 240}},
        {16, 640, 480, {0, 0, 160, 120}, {480, 360, 160, 121}}, {25, 640, 480, {0, 0, 128, 96}, {512, 384, 128, 96}},
        {36, 640, 480, {0, 0, 106, 80}, {530, 400, 106, 84}},   {6, 600, 600, {0, 0, 400, 400}, {400, 400, 200, 200}},
        {8, 800, 600, {0, 0, 600, 450}, {600, 450, 200, 151}},  {33, 600, 600, {0, 0, 100, 100}, {500, 500, 100, 104}},
    };
    for (auto& c : cases) {
        auto rects = TVODLayout::Rects(c.count, c.width, c.height);
        ASSERT_EQ(int(rects.size()), c.count);
        EXPECT_EQ(rects.front(), c.first) << c.count;
        EXPECT_EQ(rects.back(), c.last) << c.count;
    }
    // The large pane of 13 is not the first but index 5: the cells are 800 / 4 = 200 by 600 / 4 =
    // 150, and it covers two by two of them from the second column and row.
    EXPECT_EQ(TVODLayout::Rects(13, 800, 600)[5], (TPaneRect{200, 150, 400, 300}));
    // Likewise 33 panes are a grid of six by six with four cells merged into one, which stands at
    // index 14.
    EXPECT_EQ(TVODLayout::Rects(33, 600, 600)[14], (TPaneRect{200, 200, 200, 200}));
    // Seven is no known layout, and the answer is an empty list.
    EXPECT_TRUE(TVODLayout::Rects(7, 800, 600).empty());
}

TEST(LayoutTest, FormModeChoosesTheOpeningLayout) {
    EXPECT_EQ(TVODLayout::FormModeLayout(0), 1);
    EXPECT_EQ(TVODLayout::FormModeLayout(6), 16);
    // Modes outside the known range, here 7 and -1, fall back on four panes.
    EXPECT_EQ(TVODLayout::FormModeLayout(7), 4);
    EXPECT_EQ(TVODLayout::FormModeLayout(-1), 4);
}

TEST(LayoutTest, VideoWindowKeepsTheAspect) {
    // The borders leave 400 by 318 - 18 - 6 = 294. At 4:3 that height needs a width of 392, so
    // height decides, and the left edge is (406 - 392) / 2 = 7.
    EXPECT_EQ(TVODLayout::VideoRect(1, 406, 318, 18, 3), (TPaneRect{7, 21, 392, 294}));
    // Wide-open height: the width decides.
    EXPECT_EQ(TVODLayout::VideoRect(1, 206, 418, 18, 3), (TPaneRect{3, 18 + (418 - 18 - 150) / 2, 200, 150}));
    // Mode 2 is 16:9: 400 * 9 / 16 = 225, centred in the 300 pixels under the title bar.
    EXPECT_EQ(TVODLayout::VideoRect(2, 406, 318, 18, 3), (TPaneRect{3, 18 + (300 - 225) / 2, 400, 225}));
    // Mode 0 keeps no aspect: it takes the whole 400 by 294 and starts at the origin.
    EXPECT_EQ(TVODLayout::VideoRect(0, 406, 318, 18, 3), (TPaneRect{0, 0, 400, 294}));
}

TEST(LayoutTest, ZoomGrowsByHalfStepsAndStaysOverThePane) {
    // The pane has 318 - 18 = 300 pixels under its bar. Two half steps make a factor of 2, hence
    // 800 by 600; step 0 is the plain size.
    EXPECT_EQ(TVODLayout::ZoomRect(2, 400, 318, 18), (TPaneRect{0, 0, 800, 600}));
    EXPECT_EQ(TVODLayout::ZoomRect(0, 400, 318, 18), (TPaneRect{0, 0, 400, 300}));
    // Both coordinates are out of range. An x of 50 would bare the left edge and becomes 0; y may
    // go no lower than 300 - 600 = -300, where the bottom edges meet.
    TPaneRect rect{50, -900, 800, 600};
    TVODLayout::ClampZoom(rect, 400, 318, 18);
    EXPECT_EQ(rect, (TPaneRect{0, -300, 800, 600}));
}

TEST(TimeAxisTest, ScaleAndPositions) {
    EXPECT_EQ(TVODTimeAxis::LineX(840, 0), 80);
    EXPECT_EQ(TVODTimeAxis::LineX(840, 1), 140);
    EXPECT_EQ(TVODTimeAxis::LineX(840, 12), 800);
    // Six hours are a quarter of the day, and a quarter of 720 is 180.
    EXPECT_EQ(TVODTimeAxis::TimeOfDayToX(720, "2011-04-28 06:00:00"), 180);
    EXPECT_EQ(TVODTimeAxis::TimeOfDayToX(720, "2011-04-28 12:00:00"), 360);
    EXPECT_EQ(TVODTimeAxis::TimeOfDayToX(720, "garbage"), -1);
    int x1 = 0, x2 = 0;
    // Both ends fall on pixel 180, as one second is 1/120 of a pixel here, so the difference of 1
    // comes from the minimum width.
    ASSERT_TRUE(TVODTimeAxis::Segment(720, "2011-04-28 06:00:00", "2011-04-28 06:00:01", x1, x2));
    EXPECT_EQ(x2 - x1, 1);
    EXPECT_FALSE(TVODTimeAxis::Segment(720, "2011-04-28 23:30:00", "2011-04-29 00:30:00", x1, x2));
}

TEST(TimeAxisTest, HintTextUnderTheMouse) {
    // The two end lines themselves give no hint, only the pixels between them.
    EXPECT_EQ(TVODTimeAxis::HintText(80, 80, 800), "");
    EXPECT_EQ(TVODTimeAxis::HintText(800, 80, 800), "");
    // One pixel stands for 86400 / 720 = 120 seconds.
    EXPECT_EQ(TVODTimeAxis::HintText(81, 80, 800), "0:2:0");
    // 9:05:03 is 32703 seconds and lands on pixel 272 after truncation. The added pixel makes 273
    // * 120 = 32760 seconds, which reads 9:6:0.
    EXPECT_EQ(TVODTimeAxis::HintText(80 + 720 * (9 * 3600 + 5 * 60 + 3) / 86400 + 1, 80, 800), "9:6:0");
    EXPECT_EQ(TVODTimeAxis::HintText(440, 80, 800), "12:0:0");
}

TEST(TimeAxisTest, DoubleClickPlaysOnlyWhereTheRowHasRecordings) {
    TVODPlayFileList row;
    // A row without records has no first one to copy from, so the result is null.
    EXPECT_EQ(TVODTimeAxis::PlayFromTime(row, "9:0:0", "/m/001"), nullptr);
    auto file = std::make_unique<TVODPlayFile>();
    file->HostID = "H1";
    file->ChannelID = "C1";
    file->Location = 2;
    file->StartTime = "2011-04-28 08:00:00";
    file->EndTime = "2011-04-28 09:59:59";
    file->OutStr = "o";
    row.Append(std::move(file));
    // Ten o'clock is one second past the recording's end.
    EXPECT_EQ(TVODTimeAxis::PlayFromTime(row, "10:0:0", "/m/001"), nullptr);
    auto play = TVODTimeAxis::PlayFromTime(row, "9:0:0", "/m/001");
    ASSERT_NE(play, nullptr);
    // The hint "9:0:0" comes back padded, and the end is the last second of the day rather than
    // the end of the recording.
    EXPECT_EQ(play->StartTime, "2011-04-28 09:00:00");
    EXPECT_EQ(play->EndTime, "2011-04-28 23:59:59");
    EXPECT_EQ(play->PlayKind, 1);
    // The name is the folder passed in, not the name of the record.
    EXPECT_EQ(play->FileName, "/m/001");
    EXPECT_EQ(play->HostID, "H1");
    EXPECT_EQ(play->Location, 2);
    EXPECT_EQ(play->OutStr, "o");
}

TEST(FileTextTest, DurationKindAndLocationTexts) {
    // The later time is passed first here. Parts that are zero are left out, so no minutes appear
    // between the hour and the 5 seconds.
    EXPECT_EQ(TVODFileText::FormatDuration("2011-04-28 11:00:05", "2011-04-28 10:00:00"), "1小时5秒");
    EXPECT_EQ(TVODFileText::FormatDuration("2011-04-29 11:00:00", "2011-04-28 10:00:00"), "1天1小时");
    EXPECT_EQ(TVODFileText::FormatDuration("2011-04-28 10:00:00", "2011-04-28 10:00:00"), "");
    // With the times in the opposite order the length is still positive.
    EXPECT_EQ(TVODFileText::FormatDuration("2011-04-28 10:00:00", "2011-04-28 10:02:03"), "2分3秒");
    // Kind 999 gets a text built on location 2's word, while 203 has a text of its own at the same
    // location.
    EXPECT_EQ(TVODFileText::KindText(999, 2), "点播录像");
    EXPECT_EQ(TVODFileText::KindText(203, 2), "手动录像");
    EXPECT_EQ(TVODFileText::KindText(0, 7), "未知");
    EXPECT_EQ(TVODFileText::LocationText(2), "点播");
    // The flag changes which kinds are offered: with true, location 1 has three and location 2
    // none, yet with false location 2 has entries.
    EXPECT_EQ(TVODFileText::KindEntries(1, true).size(), 3u);
    EXPECT_TRUE(TVODFileText::KindEntries(2, true).empty());
    EXPECT_EQ(TVODFileText::KindEntries(2, false)[1], std::make_pair(std::string("计划录像"), 201));
}

// Every image button the window names has both its pictures, and they differ.
TEST(ButtonPictures, EveryNamedButtonHasANormalAndASelectedPicture) {
    // QPixmap needs a running application object before anything is drawn.
    ClientTest::EnsureApp();
    std::vector<QString> names = {"RePlay_11",
                                  "RePlay_12",
                                  "RePlay_31",
                                  "RePlay_32",
                                  "RealPlay_FullScreen",
                                  "RePlay_Search",
                                  "RePlay_Pause",
                                  "RePlay_Play",
                                  "RePlay_PlaySpeed",
                                  "RePlay_Stop",
                                  "RePlay_OneByOne",
                                  "RePlay_Zoom",
                                  "RePlay_QuickPicture",
                                  "RePlay_QuickPictureList",
                                  "RePlay_Sound",
                                  "RePlay_Image_Big",
                                  "RePlay_Image_Small",
                                  "RePlay_Image_Original",
                                  "RePlay_Image_Del",
                                  "RePlay_Image_TurnLeft",
                                  "RePlay_Image_Play",
                                  "RePlay_Image_TurnRight",
                                  "RePlay_Image_Print",
                                  "RePlay_Image_PrintSet",
                                  "RePlay_Image_OpenPath"};
    // The names come from the layout table, so a layout added there must have a button picture
    // too.
    for (int count : Client::TVODLayout::kLayouts) names.push_back(QString("RealPlay_Screen%1").arg(count));
    for (const QString& name : names) {
        ASSERT_TRUE(Client::TVODButtonPictures::Known(name)) << name.toStdString();
        QImage normal = Client::TVODButtonPictures::Draw(name, QSize(28, 28), false).toImage();
        QImage selected = Client::TVODButtonPictures::Draw(name, QSize(28, 28), true).toImage();
        // The blank image copies size and format, so a mismatch can come only from pixels that
        // were drawn.
        QImage empty(normal.size(), normal.format());
        empty.fill(Qt::transparent);
        EXPECT_NE(normal, empty) << name.toStdString();
        EXPECT_NE(normal, selected) << name.toStdString();
    }
    // The panes' tag-bar glyphs: each state of a button looks different.
    const std::vector<std::vector<int>> buttons = {{0, 1}, {3, 4, 5}, {6, 7, 8}, {12, 13}, {15, 16}};
    // Only neighbouring states are compared: in {3, 4, 5} glyph 5 is checked against 4 but not
    // against 3.
    for (const std::vector<int>& states : buttons) {
        std::vector<QImage> pictures;
        for (int glyph : states) pictures.push_back(Client::TVODButtonPictures::Glyph(glyph, QSize(14, 12)).toImage());
        for (size_t i = 1; i < pictures.size(); ++i) EXPECT_NE(pictures[i], pictures[i - 1]) << states[i];
    }
}
