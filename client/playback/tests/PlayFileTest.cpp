// Found files: how plug-in answers are filed into the lists, and the
// time lookup of a list.

#include "client/core/Unit_Handler_WindowMessage.h"
#include "client/playback/Unit_VOD_PlayFile.h"

#include <gtest/gtest.h>

using namespace Client;
using Client::Lib::TZorvikPack;

namespace {

// The pack is written to text and parsed again, so the filler reads it in the form it would have
// after travelling as text. Records are numbered from 1, hence r + 1; with no records the pack
// carries just its function number.
TZorvikPack Answer(const std::string& funNo,
                   const std::vector<std::vector<std::pair<std::string, std::string>>>& records) {
    TZorvikPack built;
    built.SetFunNo(funNo);
    for (size_t r = 0; r < records.size(); ++r)
        for (auto& [name, value] : records[r]) built.SetFieldValue(int(r + 1), name, value);
    TZorvikPack pack;
    pack.LoadFromText(built.GetText());
    return pack;
}

// The hooks read mode and row when an answer arrives, so a test may set them after construction.
// They capture this, and the filler works on the lists declared before it, so a Filing must not be
// copied or moved.
struct Filing {
    TVODFileLists lists;
    TVODFileFiller filler{lists};
    int mode = 2;
    int row = 0;
    std::vector<std::pair<int, int>> posted;
    Filing() {
        filler.SearchMode = [this] { return mode; };
        filler.TimeRow = [this] { return row; };
        filler.Post = [this](int number, int m) { posted.emplace_back(number, m); };
    }
};

std::vector<std::pair<std::string, std::string>> Found(const std::string& name, const std::string& start,
                                                       const std::string& end) {
    return {{"FileName", name},   {"FileSize", "100"}, {"FileType", "0"},   {"HostID", "H1"},
            {"ChannelID", "C1"},  {"Location", "2"},   {"FileKind", "201"}, {"VODServerID", "V1"},
            {"StartTime", start}, {"EndTime", end},    {"OutStr", "o"},     {"KeyStr", "k"}};
}

}  // namespace

TEST(PlayFileTest, FindFileFillsTheListOfTheSearchModeAndPosts) {
    Filing f;
    // The first record mixes the two time spellings, compact for the start and long for the end;
    // the second has no times and must still be filed.
    auto pack =
        Answer("VOD_FindFile", {Found("a.mrs", "20110428165359", "2011-04-28 17:00:00"), Found("b.mrs", "", "")});
    ASSERT_TRUE(f.filler.OnFindFile(pack));
    ASSERT_EQ(f.lists.FileListFiles.Count(), 2);
    TVODPlayFile* a = f.lists.FileListFiles.Items(0);
    EXPECT_EQ(a->FileName, "a.mrs");
    EXPECT_EQ(a->FileSize, 100);
    EXPECT_EQ(a->HostID, "H1");
    EXPECT_EQ(a->ChannelID, "C1");
    EXPECT_EQ(a->Location, 2);
    EXPECT_EQ(a->FileKind, 201);
    EXPECT_EQ(a->VODServerID, "V1");
    EXPECT_EQ(a->OutStr, "o");
    EXPECT_EQ(a->KeyStr, "k");
    EXPECT_EQ(a->PlayKind, 0);
    EXPECT_EQ(a->StartTime, "2011-04-28 16:53:59");  // compact time widened
    EXPECT_EQ(a->EndTime, "2011-04-28 17:00:00");    // long form kept
    ASSERT_EQ(f.posted.size(), 1u);
    // One message is posted for the whole answer, not one per record, and it carries the search
    // mode the answer was filed under.
    EXPECT_EQ(f.posted[0], std::make_pair(int(WM_VODFINDFILE), 2));
}

TEST(PlayFileTest, TargetsByModeAndRow) {
    // Mode 1 files by time row and takes rows 0 to 15, so -1 and 16 test both edges. Modes 2 and 3
    // pay no heed to the row, and mode 0 has no list, so its answer is dropped without a post.
    struct Case {
        int mode, row;
        bool filed;
    } cases[] = {{1, 3, true},  {1, 15, true}, {1, -1, false}, {1, 16, false},
                 {2, -1, true}, {3, -1, true}, {0, 0, false}};
    for (auto& c : cases) {
        Filing f;
        f.mode = c.mode;
        f.row = c.row;
        // An old entry is put in first so that a dropped answer which wrongly cleared the list
        // would be noticed.
        f.lists.FileListFiles.Append(std::make_unique<TVODPlayFile>());
        auto pack = Answer("VOD_FindFile", {Found("x", "", "")});
        EXPECT_EQ(f.filler.OnFindFile(pack), c.filed) << c.mode << "/" << c.row;
        EXPECT_EQ(f.posted.size(), c.filed ? 1u : 0u);
        if (c.mode == 1 && c.filed) {
            EXPECT_EQ(f.lists.TimeAxisFiles[c.row].Count(), 1);
        }
        if (!c.filed) {  // a dropped answer changes no list
            EXPECT_EQ(f.lists.FileListFiles.Count(), 1);
        }
    }
}

// An empty answer is a valid result: the old files must go, and the post is still needed for the
// window to learn that the search has ended.
TEST(PlayFileTest, EmptyAnswerClearsTheListAndStillPosts) {
    Filing f;
    f.lists.FileListFiles.Append(std::make_unique<TVODPlayFile>());
    auto pack = Answer("VOD_FindFile", {});
    ASSERT_TRUE(f.filler.OnFindFile(pack));
    EXPECT_EQ(f.lists.FileListFiles.Count(), 0);
    EXPECT_EQ(f.posted.size(), 1u);
}

TEST(PlayFileTest, QuickPicturesCarryImageAndPlayKindByMode) {
    for (int mode : {1, 2}) {
        Filing f;
        f.mode = mode;
        f.row = 4;
        auto record = Found("a.mrs", "20110428165359", "2011-04-28 17:00:00");
        record.emplace_back("ImageFileName", "/p/1.jpg");
        record.emplace_back("ImageTime", "2011-04-28 16:55:00");
        auto pack = Answer("VOD_QuickPicture", {record});
        ASSERT_TRUE(f.filler.OnQuickPicture(pack));
        // The mode picks both the list and the play kind: mode 1 files under time row 4 with kind
        // 1, mode 2 in the file-list pictures with kind 0.
        TVODPlayFileList& list = mode == 1 ? f.lists.TimeAxisQuickPictures[4] : f.lists.FileListQuickPictures;
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.Items(0)->ImageFileName, "/p/1.jpg");
        EXPECT_EQ(list.Items(0)->ImageTime, "2011-04-28 16:55:00");
        EXPECT_EQ(list.Items(0)->StartTime, "2011-04-28 16:53:59");
        EXPECT_EQ(list.Items(0)->PlayKind, mode == 1 ? 1 : 0);
        EXPECT_EQ(f.posted[0], std::make_pair(int(WM_VODQUICKPICTURE), mode));
    }
    // Mode 3 is accepted for found files but has no list for quick pictures, so the answer is
    // refused and nothing is posted.
    Filing pictures;
    pictures.mode = 3;
    auto pack = Answer("VOD_QuickPicture", {});
    EXPECT_FALSE(pictures.filler.OnQuickPicture(pack));
    EXPECT_TRUE(pictures.posted.empty());
}

TEST(PlayFileTest, FindByTimeIsTrueUpToTheLastEnd) {
    TVODPlayFileList list;
    EXPECT_FALSE(list.FindByTime("2011-04-28 10:00:00"));
    auto file = std::make_unique<TVODPlayFile>();
    // The slashes differ from the dashes in the queries on purpose: the two must be compared as
    // times, not as strings. The end itself still counts as inside, one second later does not, and
    // text that is no time finds nothing.
    file->EndTime = "2011/04/28 10:00:00";
    list.Append(std::move(file));
    EXPECT_TRUE(list.FindByTime("2011-04-28 10:00:00"));
    EXPECT_FALSE(list.FindByTime("2011-04-28 10:00:01"));
    EXPECT_FALSE(list.FindByTime("not a time"));
}
