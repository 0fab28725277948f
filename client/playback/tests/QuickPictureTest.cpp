// Quick pictures: the request sent for a time-axis row and for a recording,
// the thumbnails shown, and what a picture plays.

#include "client/playback/tests/PlaybackTestSupport.h"

#include "client/playback/Unit_VOD_QuickPicture.h"

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

// Builds a picture taken at 08:30 of a recording that runs from 08:00 to 18:00. The callers pass
// an empty file name with playKind 1 for a time-axis picture, and a name with 0 for a picture of a
// recording.
std::unique_ptr<TVODPlayFile> Picture(const std::string& file, const std::string& image, int playKind) {
    auto picture = std::make_unique<TVODPlayFile>();
    picture->FileName = file;
    picture->HostID = "H1";
    picture->ChannelID = "C1";
    picture->PlayKind = playKind;
    picture->Location = 2;
    picture->StartTime = "2010-10-05 08:00:00";
    picture->EndTime = "2010-10-05 18:00:00";
    picture->ImageFileName = image;
    picture->ImageTime = "2010-10-05 08:30:00";
    return picture;
}

}  // namespace

TEST(QuickPictureTest, TimeRowRequestTakesTheRowsDay) {
    PlaybackFixture f;
    TVODPlayFileList row;
    TVODQuickRequest request;
    // An empty row has no recording to take the day from, so no request is made.
    EXPECT_FALSE(TVODQuickPicture::ForTimeRow(row, "08:00:00", "09:00:00", 5, request));
    auto first = std::make_unique<TVODPlayFile>();
    first->ChannelID = "C1";
    first->FileName = "x.mrs";
    first->FileSize = 99;
    // The only time set on this recording, so the day 2010-10-05 in the request must come from its
    // end. Joined with the dialog's 08:00:00 it gives the start 2010-10-05 08:00:00.
    first->EndTime = "2010-10-05 18:00:00";
    row.Append(std::move(first));
    ASSERT_TRUE(TVODQuickPicture::ForTimeRow(row, "08:00:00", "09:00:00", 5, request));
    ASSERT_TRUE(TVODQuickPicture::Send(f.env, request));
    ASSERT_EQ(f.Commands(), std::vector<std::string>{"VOD_QuickPicture"});
    auto& pack = f.calls[0].pack;
    EXPECT_EQ(pack.FieldByName(1, "StartTime").AsString(), "2010-10-05 08:00:00");
    EXPECT_EQ(pack.FieldByName(1, "EndTime").AsString(), "2010-10-05 09:00:00");
    EXPECT_EQ(pack.FieldByName(1, "PictureNum").AsString(), "5");
    EXPECT_EQ(pack.FieldByName(1, "PlayKind").AsString(), "1");
    // A time-axis request is by time, so the recording's name x.mrs and its size 99 are not passed
    // on.
    EXPECT_EQ(pack.FieldByName(1, "FileName").AsString(), "");
    EXPECT_EQ(pack.FieldByName(1, "FileSize").AsString(), "0");
    // Pins the order of the fields as well as their values: FileSize is the last one defined.
    EXPECT_EQ(pack.FieldDefs().back(), "FileSize");
    ASSERT_EQ(f.opLog.size(), 1u);
    EXPECT_EQ(f.opLog[0],
              "回放快照 （主机）一号主机 （通道）大门 (开始时间)2010-10-05 08:00:00  (结束时间)2010-10-05 "
              "09:00:00 （快照数）5");
}

TEST(QuickPictureTest, FileRequestSendsTheRecordingsOwnRange) {
    PlaybackFixture f;
    TVODPlayFile file = f.File();
    auto request = TVODQuickPicture::ForFile(file, 3);
    ASSERT_TRUE(TVODQuickPicture::Send(f.env, request));
    auto& pack = f.calls[0].pack;
    // The recording holds 2011/04/28 with slashes; the request carries the same moment with
    // dashes.
    EXPECT_EQ(pack.FieldByName(1, "StartTime").AsString(), "2011-04-28 16:53:59");
    EXPECT_EQ(pack.FieldByName(1, "FileName").AsString(), "rec1.mrs");
    EXPECT_EQ(pack.FieldByName(1, "FileSize").AsString(), "4096");
    EXPECT_EQ(pack.FieldByName(1, "PlayKind").AsString(), "0");
}

TEST(QuickPictureTest, ThumbnailsAreTheFirstTenOrThoseOfTheRecording) {
    TVODPlayFileList list;
    for (int i = 0; i < 12; ++i)
        list.Append(Picture(i % 3 == 0 ? "a.mrs" : "b.mrs", "/p/" + std::to_string(i) + ".jpg", 0));
    // No recording is given, so the pictures of both files count, and the twelve are cut to ten.
    EXPECT_EQ(TVODQuickPicture::Thumbnails(list, nullptr, 0).size(), 10u);
    TVODPlayFile a;
    a.FileName = "a.mrs";
    auto shown = TVODQuickPicture::Thumbnails(list, &a, 1);
    // Indexes 0, 3, 6 and 9 belong to a.mrs, so four remain in list order and the second of them
    // is /p/3.jpg.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[1].ImageFileName, "/p/3.jpg");
}

TEST(QuickPictureTest, APicturePlaysFromItsMoment) {
    // A picture of a recording keeps that file and its end, and carries the moment in ImageTime.
    auto ofFile = TVODQuickPicture::PlayRecord(*Picture("a.mrs", "/p/1.jpg", 0), "/m/001");
    ASSERT_NE(ofFile, nullptr);
    EXPECT_EQ(ofFile->FileName, "a.mrs");
    EXPECT_EQ(ofFile->ImageTime, "2010-10-05 08:30:00");
    EXPECT_EQ(ofFile->EndTime, "2010-10-05 18:00:00");
    // A time-axis picture has no file, so the path passed in becomes the file name, the picture's
    // moment becomes the start, and the end is the last second of that day.
    auto ofRow = TVODQuickPicture::PlayRecord(*Picture("", "/p/1.jpg", 1), "/m/001");
    ASSERT_NE(ofRow, nullptr);
    EXPECT_EQ(ofRow->FileName, "/m/001");
    EXPECT_EQ(ofRow->StartTime, "2010-10-05 08:30:00");
    EXPECT_EQ(ofRow->EndTime, "2010-10-05 23:59:59");
    EXPECT_TRUE(ofRow->ImageTime.empty());
    auto broken = Picture("a.mrs", "/p/1.jpg", 0);
    // A bare year cannot be read as a full time, and the result is null instead of a half-filled
    // record.
    broken->EndTime = "2010";
    EXPECT_EQ(TVODQuickPicture::PlayRecord(*broken, "/m"), nullptr);
}
