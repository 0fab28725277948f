// The picture page: the endless strip, the big picture's zoom and move, the
// delete through the plug-in, print placement and the missing-printer and
// missing-folder messages.

#include "client/playback/tests/PlaybackTestSupport.h"

#include "client/playback/Unit_Form_RePlay_Picture.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace Client;
using namespace ClientTest;

// Six panels of 110 take 660 of the 821 pixels, and the remaining 161 shared by six gives a gap of
// 26. The first panel starts at half a gap, 13, and each next one 136 further on, so the seventh
// lands at 829, just past the right edge, ready to slide in.
TEST(PictureStripTest, PanelsSpreadOverTheStripWithTheSeventhOutside) {
    TVODPictureStrip strip(110);
    strip.Layout(821);
    EXPECT_EQ(strip.Gap(), 26);
    std::vector<int> xs;
    for (int k = 0; k < 7; ++k) xs.push_back(strip.X(k));
    EXPECT_EQ(xs, (std::vector<int>{13, 149, 285, 421, 557, 693, 829}));
}

TEST(PictureStripTest, ScrollingBringsEveryPictureInTurnBothWays) {
    struct Case {
        int count;
        std::vector<int> forward;  // pictures loaded while scrolling forward
    };
    // With ten pictures the seven panels start with 0 to 6, so scrolling brings 7, 8, 9 and then
    // wraps to 0 and 1. Three pictures all fit, so no scrolling may load one.
    for (const Case& c : {Case{10, {7, 8, 9, 0, 1}}, Case{3, {}}}) {
        TVODPictureStrip strip(110);
        auto first = strip.Refill(821, c.count);
        int shown = 0;
        for (int k = 0; k < 7; ++k) {
            // A negative entry is a panel without a picture. The filled ones must count up from 0
            // without a jump, whichever panels they sit in.
            if (first[k] < 0) continue;
            EXPECT_EQ(first[k], shown++) << "panel " << k;
        }
        EXPECT_EQ(shown, std::min(c.count, 7));
        std::vector<int> loaded;
        // Most steps just move the panels and report no panel, so the loop runs until enough loads
        // are seen. The step limit turns a strip that never loads into a failed check instead of
        // an endless loop.
        for (int step = 0; step < 2000 && loaded.size() < c.forward.size(); ++step) {
            auto change = strip.ScrollLeft();
            if (change.Panel >= 0) loaded.push_back(change.Picture);
        }
        EXPECT_EQ(loaded, c.forward) << c.count;
        const int firstPicture = strip.FirstPicture();
        // Back again: the pictures come back in reverse order, none twice.
        std::vector<int> back;
        for (int step = 0; step < 3000 && back.size() < 4; ++step) {
            auto change = strip.ScrollRight();
            if (change.Panel >= 0) back.push_back(change.Picture);
        }
        if (c.count > 7) {
            ASSERT_EQ(back.size(), 4u);
            std::set<int> distinct(back.begin(), back.end());
            EXPECT_EQ(distinct.size(), back.size());
            // Going back, the picture before the first one comes in. Adding the count before the
            // modulo keeps the result from going negative: with ten pictures, 0 is preceded by (0
            // + 10 - 1) % 10 = 9.
            EXPECT_EQ(back[0], (firstPicture + c.count - 1) % c.count);
            for (size_t i = 1; i < back.size(); ++i) EXPECT_EQ(back[i], (back[i - 1] + c.count - 1) % c.count);
        } else {
            EXPECT_TRUE(back.empty());
        }
    }
    TVODPictureStrip empty;
    empty.Refill(821, 0);
    EXPECT_EQ(empty.ScrollLeft().Centre, -1);
    EXPECT_EQ(empty.ScrollRight().Centre, -1);
    EXPECT_EQ(empty.X(0), 13);  // an empty list does not scroll
}

// 320 by 240 doubles three times to 2560 by 1920; a fourth time would give 5120, wider than the
// 4800 page. The margins are (4800 - 2560) / 2 = 1120 and (6800 - 1920) / 2 = 2440. The second
// picture is not doubled at all, since 6000 would be too wide, though its height has plenty of
// room.
TEST(PictureStripTest, PrintedPictureIsDoubledWhileSmallAndCentred) {
    EXPECT_EQ(TForm_RePlay_Picture::PrintRect({320, 240}, {4800, 6800}), QRect(1120, 2440, 2560, 1920));
    EXPECT_EQ(TForm_RePlay_Picture::PrintRect({3000, 100}, {4800, 6800}), QRect(900, 3350, 3000, 100));
}

namespace {

// The page works on the fixture's own picture list, which is therefore declared before it and
// outlives it. The hooks replace the dialog, the folder window and the printer query, so no test
// waits for a user or depends on the machine's printers.
struct Browser : PlaybackFixture {
    Browser() : page(pictures, env) {
        page.resize(900, 600);
        page.ConfirmDelete = [this] { return confirm; };
        page.OpenPath = [this](const QString& folder) { opened.push_back(folder); };
        page.HasPrinter = [] { return false; };
        // Shown, and its events processed, so that the widgets have their real sizes before a
        // strip is laid out or a click is sent.
        page.show();
        QApplication::processEvents();
    }
    void Add(int n) {
        std::filesystem::create_directories(home.Path() + "pictures");
        for (int i = 0; i < n; ++i) {
            // The later size checks rest on 200 by 150. Real files are written because the page
            // loads the pictures from disk, and the delete test removes one of them.
            QImage image(200, 150, QImage::Format_RGB32);
            image.fill(QColor(20 * i, 100, 150));
            std::string path = home.Path() + "pictures/p" + std::to_string(i) + ".jpg";
            ASSERT_TRUE(image.save(QString::fromStdString(path), "JPG"));
            auto file = std::make_unique<TVODPlayFile>(File(path));
            file->Location = 1;
            file->FileType = 1;
            pictures.Append(std::move(file));
        }
        page.ShowPictureStrip();
    }
    // Panels count from 0 in the tests and in the strip, but from 1 in the widget names.
    QLabel* Image(int k) { return page.findChild<QLabel*>(QString("Image_Show_%1").arg(k + 1)); }
    void Click(const char* name) { page.findChild<QToolButton*>(name)->click(); }
    TVODPlayFileList pictures;
    TForm_RePlay_Picture page;
    bool confirm = true;
    std::vector<QString> opened;
};

}  // namespace

TEST(PictureBrowserTest, StripShowsThePicturesAndAClickShowsOneLarge) {
    Browser b;
    // More pictures than the seven panels, so that the strip has something to scroll.
    b.Add(9);
    EXPECT_FALSE(b.Image(0)->pixmap().isNull());
    EXPECT_FALSE(b.Image(6)->pixmap().isNull());
    EXPECT_TRUE(b.page.BigPath().isEmpty());
    QTest::mouseClick(b.Image(2), Qt::LeftButton);
    EXPECT_EQ(b.page.BigPath(), b.Image(2)->toolTip());
    EXPECT_EQ(b.page.Highlighted(), 2);
    EXPECT_EQ(b.page.BigPicture()->size(), QSize(200, 150));

    // Pressing turn right scrolls forward until it is released.
    QToolButton* right = b.page.findChild<QToolButton*>("Image_Image_TurnRight");
    QTest::mousePress(right, Qt::LeftButton);
    EXPECT_TRUE(b.page.Forward());
    int x = b.page.Strip().X(0);
    // Waiting runs the event loop, which the scrolling needs to advance; a plain sleep would leave
    // the panels where they are.
    QTest::qWait(200);
    EXPECT_LT(b.page.Strip().X(0), x);
    QTest::mouseRelease(right, Qt::LeftButton);
    EXPECT_FALSE(b.page.Forward());
    QTest::mousePress(b.page.findChild<QToolButton*>("Image_Image_Play"), Qt::LeftButton);
    EXPECT_TRUE(b.page.Forward());
}

TEST(PictureBrowserTest, ZoomStopsAtItsLimitsAndActualSizeRestores) {
    Browser b;
    b.Add(1);
    b.Click("Image_Image_Big");  // nothing shown large yet: nothing happens
    EXPECT_EQ(b.page.BigPicture()->size(), QSize(0, 0));
    QTest::mouseClick(b.Image(0), Qt::LeftButton);
    b.Click("Image_Image_Big");
    EXPECT_EQ(b.page.BigPicture()->size(), QSize(400, 300));
    // Each click doubles the size, so the last one may overshoot the limit, but by less than one
    // doubling. From 400 the width reaches 102400, beyond 90000 (100 times the page width) and
    // under twice that.
    for (int i = 0; i < 20; ++i) b.Click("Image_Image_Big");
    QSize big = b.page.BigPicture()->size();
    EXPECT_GT(big.width(), 100 * 900);
    EXPECT_LE(big.width(), 2 * 100 * 900);
    for (int i = 0; i < 40; ++i) b.Click("Image_Image_Small");
    QSize small = b.page.BigPicture()->size();
    // Shrinking ends once one side is under 10, and the width must still be at least 5, so the
    // picture never vanishes.
    EXPECT_TRUE(small.width() < 10 || small.height() < 10);
    EXPECT_GE(small.width() * 2, 10);
    b.Click("Image_Image_Original");
    EXPECT_EQ(b.page.BigPicture()->size(), QSize(200, 150));
    QWidget* area = b.page.findChild<QWidget*>("RzPanel_ImageMain");
    EXPECT_EQ(b.page.BigPicture()->pos(), QPoint((area->width() - 200) / 2, (area->height() - 150) / 2));
    // Dragging moves the picture with the cursor.
    QPoint before = b.page.BigPicture()->pos();
    QTest::mousePress(b.page.BigPicture(), Qt::LeftButton, {}, QPoint(10, 10));
    // Built by hand so that the event carries the left button as held, which marks a move as a
    // drag. The cursor goes from (10, 10) to (40, 30) within the picture, so the picture must
    // shift by (30, 20).
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 30), b.page.BigPicture()->mapToGlobal(QPointF(40, 30)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(b.page.BigPicture(), &move);
    QTest::mouseRelease(b.page.BigPicture(), Qt::LeftButton, {}, QPoint(40, 30));
    EXPECT_EQ(b.page.BigPicture()->pos(), before + QPoint(30, 20));
}

TEST(PictureBrowserTest, DeleteAsksThePluginAndTakesThePictureOut) {
    Browser b;
    b.Add(3);
    b.Click("Image_Image_Del");
    // Popups are recorded as text and kind: 2 comes with the refusals, 0 with the success message.
    ASSERT_EQ(b.popups.back(), std::make_pair(std::string("请选择一张图片"), 2));

    QTest::mouseClick(b.Image(1), Qt::LeftButton);
    std::string path = b.page.BigPath().toStdString();
    // Answering no must stop before the plug-in is called, and the picture stays selected for the
    // second attempt.
    b.confirm = false;
    b.Click("Image_Image_Del");
    EXPECT_TRUE(b.calls.empty());
    EXPECT_EQ(b.pictures.Count(), 3);

    b.confirm = true;
    b.Click("Image_Image_Del");
    ASSERT_EQ(b.Commands(), std::vector<std::string>{"Image_DeleteFile"});
    EXPECT_EQ(b.calls[0].deviceType, "SIM");
    // The path was saved before the click because a successful delete clears BigPath. The fields
    // are read from record 1, and FileLocation repeats the Location that Add gave the file.
    EXPECT_EQ(b.calls[0].pack.FieldByName(1, "FileName").AsString(), path);
    EXPECT_EQ(b.calls[0].pack.FieldByName(1, "FileLocation").AsString(), "1");
    EXPECT_EQ(b.pictures.Count(), 2);
    EXPECT_EQ(b.pictures.IndexOfName(path), -1);
    EXPECT_TRUE(b.page.BigPath().isEmpty());
    EXPECT_EQ(b.popups.back(), std::make_pair(std::string("删除成功"), 0));
    // After a delete nothing is selected any more, so a second click warns instead of deleting a
    // neighbour.
    b.Click("Image_Image_Del");
    EXPECT_EQ(b.popups.back(), std::make_pair(std::string("请选择一张图片"), 2));

    // A picture whose file is gone is refused and the list stays.
    QTest::mouseClick(b.Image(0), Qt::LeftButton);
    std::filesystem::remove(b.page.BigPath().toStdString());
    b.Click("Image_Image_Del");
    EXPECT_EQ(b.popups.back(), std::make_pair(std::string("此图片已删除"), 2));
    EXPECT_EQ(b.pictures.Count(), 2);
}

TEST(PictureBrowserTest, FolderAndPrinterMessages) {
    Browser b;
    b.Add(1);
    // Without a large picture there is no path to take a folder from, so the same button gives a
    // message and opens nothing.
    b.Click("Image_Image_OpenPath");
    EXPECT_EQ(b.popups.back(), std::make_pair(std::string("路径不存在"), 2));
    QTest::mouseClick(b.Image(0), Qt::LeftButton);
    b.Click("Image_Image_OpenPath");
    ASSERT_EQ(b.opened.size(), 1u);
    // The folder is handed over without a closing slash, so one is added for the comparison.
    EXPECT_EQ(b.opened[0].toStdString() + "/", b.home.Path() + "pictures/");
    b.Click("Image_Image_Print");
    EXPECT_EQ(b.popups.back(), std::make_pair(std::string("无打印机"), 2));
    // Both print buttons give the same message, so the first is cleared away to prove that the
    // second button produced its own.
    b.popups.clear();
    b.Click("Image_Image_PrintSet");
    EXPECT_EQ(b.popups.back(), std::make_pair(std::string("无打印机"), 2));
}
