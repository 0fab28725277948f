// The resource lists against the real service: every change goes out, comes
// back on a retrieve and the mirror follows without reloading.

#include "client/core/tests/ServiceSuiteTest.h"
#include "testsupport/Files.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

using namespace Client;
using namespace ClientTest;
using Marlune::Test::ReadFile;

namespace {

using ServiceListsTest = ServiceSuiteTest;

// Writes size bytes in a fixed pattern and returns the path, so the call can initialise a
// variable. Byte i is i * 7 plus the number of its 256-byte block, cut to eight bits: byte 1 is 7,
// byte 256 is 1792 + 1, which leaves 1. The block number keeps neighbouring blocks different, and
// the pattern repeats only after 65536 bytes, so a lost or shifted piece shows up in a comparison.
// The stream closes on return, before the caller reads the file.
std::string WriteFile(const std::string& path, size_t size) {
    std::ofstream out(path, std::ios::binary);
    for (size_t i = 0; i < size; ++i) out.put(char((i * 7 + i / 256) & 0xFF));
    return path;
}

}  // namespace

TEST_F(ServiceListsTest, BothTemplateTablesRetrieveInNumericOrderAndUpdate) {
    // Both tables share one list class and differ only in which member functions they call, so
    // each row pairs a list of the fixture with its own retrieve and update. The list is held by
    // reference; the checks run on the client's own mirror.
    struct Table {
        const char* name;
        TTemplateList& list;
        int (TTemplateList::*retrieve)();
        int (TTemplateList::*update)(const TTemplate&);
    } tables[] = {
        {"record", info->RecordTemplateList, &TTemplateList::RetrieveRecordTemplates,
         &TTemplateList::UpdateRecordTemplate},
        {"alarm", info->AlarmTemplateList, &TTemplateList::RetrieveAlarmTemplates, &TTemplateList::UpdateAlarmTemplate},
    };
    for (Table& table : tables) {
        SCOPED_TRACE(table.name);
        // A result of 1 is what the calls here return on success. ASSERT leaves the whole test, so
        // a failure on the record table means the alarm table is not tried.
        ASSERT_EQ((table.list.*table.retrieve)(), 1);
        // Guards the Items(0) to Items(2) accesses below.
        ASSERT_GE(table.list.Count(), 3);
        EXPECT_EQ(table.list.Items(0)->TemplateID, "1");
        EXPECT_EQ(table.list.Items(1)->TemplateID, "2");
        EXPECT_EQ(table.list.Items(2)->TemplateID, "3");
        EXPECT_EQ(table.list.FindByID("2")->TaskStr1, "00002400");
        EXPECT_EQ(table.list.FindByID("1")->TaskStr7, "00000000");
        EXPECT_EQ(table.list.IndexOfID("nope"), -1);

        TTemplate* kept = table.list.FindByID("3");
        // The edit is made on a copy. The mirror's row can then change only through the update
        // call, which is what the check on kept proves.
        TTemplate changed = *kept;
        changed.TemplateName = "白天";
        changed.TaskStr1 = "08001200";
        ASSERT_EQ((table.list.*table.update)(changed), 1);
        EXPECT_EQ(kept->TemplateName, "白天");
        ASSERT_EQ((table.list.*table.retrieve)(), 1);
        // The same address must come back after a retrieve: rows already known are refreshed in
        // place, so pointers held elsewhere stay usable.
        EXPECT_EQ(table.list.FindByID("3"), kept);
        EXPECT_EQ(kept->TaskStr1, "08001200");
    }
}

TEST_F(ServiceListsTest, PreviewGroupsFavouritesAndScenesRoundTrip) {
    // The id starts empty and is filled in by Add. The test keeps using the pointer and never
    // deletes it, because the list holds this very object: the rename further down shows up
    // through it.
    auto* group = new TPreviewGroup{"", "大厅轮巡", "admin", "备注", 15, false};
    ASSERT_EQ(info->PreviewGroupList.Add(group), 1);
    ASSERT_FALSE(group->PreviewGroupID.empty());
    auto* favorite = new TFavorite{"", "常看", "admin", "", false};
    ASSERT_EQ(info->FavoriteList.Add(favorite), 1);
    auto* scene = new TScene{"", "四画面", 4, "admin", false};
    ASSERT_EQ(info->SceneList.Add(scene), 1);

    // The service keeps groups and favourites in one table; each list sees its own kind.
    TPreviewGroupList groups(*info);
    // Lists of their own, separate from the ones that did the adding, so their rows can only come
    // from the service.
    TFavoriteList favorites(*info);
    ASSERT_EQ(groups.Retrieve(), 1);
    ASSERT_EQ(favorites.Retrieve(), 1);
    ASSERT_EQ(groups.Count(), 1);
    ASSERT_EQ(favorites.Count(), 1);
    EXPECT_EQ(groups.Items(0)->Intervals, 15);
    EXPECT_EQ(groups.Items(0)->Code, "admin");
    EXPECT_EQ(favorites.Items(0)->PreviewGroupName, "常看");

    TPreviewGroup renamed = *group;
    renamed.PreviewGroupName = "大厅";
    ASSERT_EQ(info->PreviewGroupList.Update(renamed), 1);
    EXPECT_EQ(group->PreviewGroupName, "大厅");

    // Built without a client, this list merely carries rows into UpdateItems. The group id is
    // passed next to it.
    TPreviewGroupItemList members;
    members.Append(std::make_unique<TPreviewGroupItem>(TPreviewGroupItem{group->PreviewGroupID, "{C1}", false}));
    members.Append(std::make_unique<TPreviewGroupItem>(TPreviewGroupItem{group->PreviewGroupID, "{C2}", false}));
    ASSERT_EQ(info->PreviewGroupItemList.UpdateItems(members, group->PreviewGroupID), 1);
    TPreviewGroupItemList fetched(*info);
    ASSERT_EQ(fetched.RetrieveItems(group->PreviewGroupID), 1);
    EXPECT_EQ(fetched.Count(), 2);
    EXPECT_NE(fetched.Find(group->PreviewGroupID, "{C2}"), nullptr);

    // Panes 0 and 3 are filled and the ones between are left out, so a pane must keep its number
    // and not its place in the list. Pane 3 refers to the preview group with ObjectKind 1, pane 0
    // to {C1} with kind 0.
    TSceneItemList panes;
    panes.Append(std::make_unique<TSceneItem>(TSceneItem{scene->SceneID, 0, "{C1}", 0, false}));
    panes.Append(std::make_unique<TSceneItem>(TSceneItem{scene->SceneID, 3, group->PreviewGroupID, 1, false}));
    ASSERT_EQ(info->SceneItemList.UpdateItems(panes, scene->SceneID), 1);
    TSceneItemList scenePanes(*info);
    ASSERT_EQ(scenePanes.RetrieveItems(scene->SceneID), 1);
    ASSERT_NE(scenePanes.Find(scene->SceneID, 3), nullptr);
    EXPECT_EQ(scenePanes.Find(scene->SceneID, 3)->ObjectKind, 1);
    EXPECT_EQ(scenePanes.Find(scene->SceneID, 3)->ObjectID, group->PreviewGroupID);

    ASSERT_EQ(info->SceneList.Remove(scene), 1);
    ASSERT_EQ(info->FavoriteList.Remove(favorite), 1);
    EXPECT_EQ(info->SceneList.Count(), 0);
    // This list still holds the favourite from its first retrieve, so the second one must also
    // drop rows the service no longer has.
    ASSERT_EQ(favorites.Retrieve(), 1);
    EXPECT_EQ(favorites.Count(), 0);
}

TEST_F(ServiceListsTest, ServerProgramsKeepSingleBackslashesAndFindByKind) {
    auto* first = new TSoftServer;
    first->SoftServerName = "录像服务器";
    first->IPAddress = "10.0.0.5";
    first->TCP_Port = 9100;
    first->PluginsKind = "1";
    first->WhetherUseVodService = 1;
    first->StorageWhere = "D:\\video\\;E:\\";
    ASSERT_EQ(info->SoftServerList.Add(first), 1);
    ASSERT_FALSE(first->SoftServerID.empty());
    // Same address and port as the first, with only the kind changed, so FindByKind has to match
    // on both arguments. The id is cleared so that Add gives the copy a new one.
    auto* second = new TSoftServer(*first);
    second->SoftServerID.clear();
    second->PluginsKind = "2";
    ASSERT_EQ(info->SoftServerList.Add(second), 1);

    TSoftServerList fetched(*info);
    ASSERT_EQ(fetched.Retrieve(), 1);
    TSoftServer* back = fetched.FindByID(first->SoftServerID);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->StorageWhere, "D:\\video\\;E:\\");
    EXPECT_EQ(back->WhetherUseVodService, 1);
    EXPECT_EQ(fetched.FindByKind("10.0.0.5", "2")->SoftServerID, second->SoftServerID);
    EXPECT_EQ(fetched.FindByKind("10.0.0.5", "1")->SoftServerID, first->SoftServerID);

    TSoftServer changed = *back;
    changed.TCP_Port = 9200;
    // Sent through one list and read back through the other, so the new port must have passed
    // through the service. StorageWhere is checked again because an update sends the backslashes a
    // second time.
    ASSERT_EQ(fetched.Update(changed), 1);
    ASSERT_EQ(info->SoftServerList.Retrieve(), 1);
    EXPECT_EQ(info->SoftServerList.FindByID(first->SoftServerID)->TCP_Port, 9200);
    EXPECT_EQ(info->SoftServerList.FindByID(first->SoftServerID)->StorageWhere, "D:\\video\\;E:\\");

    TSoftServerList doomed;
    // A copy, so Remove has to recognise the row by its contents and not by its address. The list
    // passed in keeps its own row afterwards.
    doomed.Append(std::make_unique<TSoftServer>(*info->SoftServerList.FindByID(second->SoftServerID)));
    ASSERT_EQ(info->SoftServerList.Remove(doomed), 1);
    EXPECT_EQ(info->SoftServerList.FindByID(second->SoftServerID), nullptr);
    EXPECT_EQ(doomed.Count(), 1);
    ASSERT_EQ(fetched.Retrieve(), 1);
    EXPECT_EQ(fetched.FindByID(second->SoftServerID), nullptr);
}

TEST_F(ServiceListsTest, MapPictureGoesUpInSegmentsAndComesBackWhole) {
    // One byte more than a segment, so the upload needs a second segment holding a single byte.
    std::string source = WriteFile(home.Path() + "楼层.BMP", size_t(TMapInfoList::kSegmentSize) + 1);
    // The branch a map belongs to, straight into the service's database.
    auto* branch = info->BranchList.Append(std::make_unique<TBranch>(TBranch{"{B1}", "总部", "-1", "", "", true}));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((service->Home() + "/db/tavomarlune.db").c_str(), &db), SQLITE_OK);
    // The running service uses the same database. Waiting up to five seconds for its lock avoids
    // an immediate SQLITE_BUSY.
    sqlite3_busy_timeout(db, 5000);
    EXPECT_EQ(sqlite3_exec(db, "INSERT INTO Branch (BranchID, BranchName, ParentID) VALUES ('{B1}', 'x', '-1')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    auto* map = new TMapInfo;
    map->MapFilePath = source;
    map->BranchID = branch->BranchID;
    ASSERT_EQ(info->MapInfoList.RelateBranch(map), 1);
    EXPECT_FALSE(map->MapID.empty());
    EXPECT_EQ(map->MapSize, TMapInfoList::kSegmentSize + 1);
    // RelateBranch replaces the path in the object, which is why the original is kept in source
    // for the comparison below.
    EXPECT_NE(map->MapFilePath, source);

    info->Settle();
    // A second client with its own home directory does not have the picture yet, so the download
    // has to transfer it.
    TempHome other;
    auto reader = MakeInfo(other, service->Port());
    ASSERT_EQ(reader->MapInfoList.Retrieve(), 1);
    TMapInfo* fetched = reader->MapInfoList.FindByID(map->MapID);
    ASSERT_NE(fetched, nullptr);
    EXPECT_EQ(fetched->BranchID, branch->BranchID);
    EXPECT_EQ(reader->MapInfoList.FindByBranch(branch->BranchID), fetched);
    ASSERT_EQ(reader->MapInfoList.DownloadDitMap(*fetched), 1);
    std::string local = reader->MapInfoList.LocalFile(fetched->MapFilePath);
    EXPECT_EQ(ReadFile(local), ReadFile(source));
    // A picture already on disk is not fetched again.
    EXPECT_EQ(reader->MapInfoList.DownloadDitMap(*fetched), 0);

    TMapInfoItemList points;
    points.Append(std::make_unique<TMapInfoItem>(TMapInfoItem{map->MapID, "{C1}", 1, 10, 20, false}));
    points.Append(std::make_unique<TMapInfoItem>(TMapInfoItem{map->MapID, "{B2}", 0, 30, 40, false}));
    ASSERT_EQ(info->MapInfoItemList.RelateDit(map->MapID, points), 1);
    ASSERT_EQ(reader->MapInfoItemList.Retrieve(), 1);
    // Points are looked up by object id and kind together.
    ASSERT_NE(reader->MapInfoItemList.Find("{C1}", 1), nullptr);
    EXPECT_EQ(reader->MapInfoItemList.Find("{C1}", 1)->Y, 20);

    // An empty list clears the map's points. It has no rows to name the map, so the id argument
    // alone says which one is meant.
    TMapInfoItemList none;
    ASSERT_EQ(info->MapInfoItemList.RelateDit(map->MapID, none), 1);
    EXPECT_EQ(info->MapInfoItemList.Count(), 0);
    ASSERT_EQ(reader->MapInfoItemList.Retrieve(), 1);
    EXPECT_EQ(reader->MapInfoItemList.Count(), 0);

    // Copied before the removal, since the lookups afterwards still need the id.
    std::string mapId = map->MapID;
    ASSERT_EQ(info->MapInfoList.RemoveDitMap(map), 1);
    EXPECT_EQ(info->MapInfoList.FindByID(mapId), nullptr);
    ASSERT_EQ(reader->MapInfoList.Retrieve(), 1);
    EXPECT_EQ(reader->MapInfoList.FindByID(mapId), nullptr);
}

TEST_F(ServiceListsTest, AlarmTasksAndRecordTasksRoundTrip) {
    TAlarmTask task;
    task.ObjectKind = 1;
    task.ObjectID = "{C1}";
    task.AlarmKind = "3";
    task.Time_Monday = "1";
    task.Time_Tuesday = task.Time_Wednesday = task.Time_Friday = task.Time_Saturday = task.Time_Sunday = "2";
    task.Time_Thursday = "1";
    task.IsTextAlarm = true;
    task.TextAlarmContext = "大门报警";
    task.IsRealplay = true;
    task.RealplayModel = 1;
    ASSERT_EQ(info->AlarmTaskList.UpdateItems(task), 1);
    TAlarmTask* own = info->AlarmTaskList.Find(1, "{C1}", "3");
    ASSERT_NE(own, nullptr);
    // Set only on the mirror's row and never sent. The retrieve must refresh the row in place and
    // leave this field alone; replacing the row would lose it.
    own->LastAlarmTime = "2026-01-01 00:00:00";
    ASSERT_EQ(info->AlarmTaskList.Retrieve(), 1);
    EXPECT_EQ(info->AlarmTaskList.Find(1, "{C1}", "3"), own);
    EXPECT_EQ(own->LastAlarmTime, "2026-01-01 00:00:00");
    EXPECT_EQ(own->TextAlarmContext, "大门报警");
    EXPECT_TRUE(own->IsRealplay);
    EXPECT_EQ(own->RealplayModel, 1);

    TRecordTaskList tasks;
    // Append returns a pointer to the row the list now owns, so the fields can be filled in
    // afterwards.
    auto* row = tasks.Append(std::make_unique<TRecordTask>());
    row->ChannelID = "{C1}";
    row->Time_Monday = row->Time_Tuesday = row->Time_Wednesday = row->Time_Thursday = row->Time_Friday = "2";
    row->Time_Saturday = row->Time_Sunday = "1";
    // The row says 0 but UpdateItems is given 1. It is then found under 1 and not under 0, so the
    // argument decides and not the field.
    row->StoreType = 0;
    ASSERT_EQ(info->RecordTaskList.UpdateItems(tasks, 1), 1);
    ASSERT_NE(info->RecordTaskList.Find("{C1}", 1), nullptr);
    EXPECT_EQ(info->RecordTaskList.Find("{C1}", 0), nullptr);
    TRecordTaskList fetched(*info);
    ASSERT_EQ(fetched.Retrieve(), 1);
    ASSERT_NE(fetched.Find("{C1}", 1), nullptr);
    EXPECT_EQ(fetched.Find("{C1}", 1)->Time_Saturday, "1");
}

TEST_F(ServiceListsTest, AffixTemplatesAndPresetsRoundTrip) {
    // Only the call's success is checked here, not what the list contains.
    EXPECT_EQ(info->AffixTemplateList.Retrieve(), 1);
    TPreset preset{"{C1}", 2, "门口", false};
    // No Add comes first: Update alone has to bring the preset into the list and to the service.
    ASSERT_EQ(info->PresetList.Update(preset), 1);
    ASSERT_NE(info->PresetList.Find("{C1}", 2), nullptr);
    TPresetList fetched(*info);
    ASSERT_EQ(fetched.Retrieve(), 1);
    ASSERT_NE(fetched.Find("{C1}", 2), nullptr);
    EXPECT_EQ(fetched.Find("{C1}", 2)->PresetName, "门口");
}
