// TMap.* over TCP against the real service: pictures in segments through the
// frame's part 2, the map folder, branch binding and map points.

#include "service/tests/AreaServiceTest.h"
#include "testsupport/Files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

using Marlune::Test::ReadFile;

namespace {

// Sends pictures through upload, download and removal and checks the answer, the database and the
// disk after each step. An upload grows a file in the map folder segment by segment, and only the
// last segment creates the Map row, whose MapID and MapFilePath feed the later requests. Downloads
// go by path and byte offset, so they must stay within the folder. Branches and points refer to a
// map by its id and are cleared with it. The steps of a test build on each other's rows and files.
constexpr size_t kSegment = 262144;

// With seed 7 the bytes begin 7, 38, 69. Every run of 256 bytes holds each byte value once, zero
// included, so data cut off at a zero byte would not compare equal.
std::string Bytes(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + seed) & 0xFF);
    return bytes;
}

class MapRequests : public AreaServiceTest {
protected:
    std::string MapFolder() const { return service_.Home() + "/Map/"; }

    // An empty order or count leaves the field out altogether instead of sending it empty.
    // Source_Size follows the segment, but MapSize is "1" unless given, and uploads succeed with
    // it whatever the real length.
    Zorvik::CPack Upload(const std::string& guid, const std::string& name, const std::string& segment,
                         const std::string& order, const std::string& count, const std::string& size = "1") {
        Record record{{"UCode", "admin"},
                      {"UIP", "10.0.0.9"},
                      {"UMac", "AA"},
                      {"MapGUID", guid},
                      {"MapName", name},
                      {"MapSize", size},
                      {"Source_Size", std::to_string(segment.size())},
                      {"Comment", ".jpg"}};
        if (!order.empty()) record.push_back({"SegmentOrder", order});
        if (!count.empty()) record.push_back({"SegmentCount", count});
        return Ask("TMap.UploadDitMap", {record}, segment);
    }
    // SegmentNumber carries a byte offset, not the number of a segment. SegmentCount and
    // SegmentOrder stay at "9" for every call, so the offset and size alone choose the data. The
    // picture data comes back through bytes.
    Zorvik::CPack Download(const std::string& path, long offset, long size, std::string& bytes,
                           const std::string& mapSize = "1") {
        return Ask("TMap.DownloadDitMap",
                   {{{"MapFilePath", path},
                     {"MapSize", mapSize},
                     {"SegmentSize", std::to_string(size)},
                     {"SegmentNumber", std::to_string(offset)},
                     {"SegmentCount", "9"},
                     {"SegmentOrder", "9"}}},
                   {}, &bytes);
    }
};

TEST_F(MapRequests, UploadInSegmentsThenDownloadByOffset) {
    // 2 * 262144 + 1000 = 525288 bytes, which makes two full segments and a short one of 1000.
    std::string picture = Bytes(2 * kSegment + 1000, 7);
    std::string guid = "{11111111-2222-3333-4444-555555555555}";
    for (int order = 1; order <= 2; ++order) {
        Zorvik::CPack answer = Upload(guid, "plan 1.jpg", picture.substr((order - 1) * kSegment, kSegment),
                                      std::to_string(order), "3", std::to_string(picture.size()));
        EXPECT_EQ(Code(answer), "1|OK");
        // Segments before the last are answered without a record, as there is no map id to report
        // yet.
        EXPECT_EQ(answer.GetRecordCount(), 0);
    }
    // Two of three segments are on disk, but an unfinished picture must not show up as a map.
    EXPECT_EQ(Count("SELECT * FROM Map"), 0);
    Zorvik::CPack last =
        Upload(guid, "plan 1.jpg", picture.substr(2 * kSegment), "3", "3", std::to_string(picture.size()));
    ASSERT_EQ(Code(last), "1|OK");
    std::string mapId = last.GetFieldValue("MapID", 1);
    std::string path = last.GetFieldValue("MapFilePath", 1);
    // A GUID of 36 characters plus its two braces.
    EXPECT_EQ(mapId.size(), 38u);
    EXPECT_EQ(path, MapFolder() + guid + "-plan 1.jpg");
    EXPECT_EQ(ReadFile(path), picture);
    // The text ends in a bare "|": the Comment sent as ".jpg" is stored empty. It is not NULL,
    // since that would turn the whole joined text into NULL.
    EXPECT_EQ(One("SELECT MapName || '|' || MapFilePath || '|' || MapSize || '|' || Comment FROM Map WHERE MapID = '" +
                  mapId + "'"),
              "plan 1.jpg|" + path + "|" + std::to_string(picture.size()) + "|");
    EXPECT_EQ(One("SELECT Context FROM Log_Operate WHERE Code = 'admin'"), "上传地图成功,地图ID = " + mapId);

    Zorvik::CPack list = Ask("TMap.RetrieveDitMap");
    EXPECT_EQ(Code(list), "1|OK");
    EXPECT_EQ(Column(list, "MapID"), std::vector<std::string>{mapId});

    // The client's download: offsets of bytes received, the last segment short.
    std::string received;
    for (long offset = 0; offset < static_cast<long>(picture.size());) {
        // The size is cut to what remains, 1000 bytes in the third round, because a request
        // reaching past the end of the file fails.
        long size = std::min<long>(kSegment, static_cast<long>(picture.size()) - offset);
        std::string bytes;
        Zorvik::CPack answer = Download(path, offset, size, bytes);
        // This has to stop the test: after a failed answer without data the offset would not
        // advance and the loop would not end.
        ASSERT_EQ(Code(answer), "1|OK") << offset;
        received += bytes;
        offset += static_cast<long>(bytes.size());
    }
    EXPECT_EQ(received, picture);

    std::string bytes;
    // Only 1000 bytes remain at this offset and 262144 are asked for. A short read is an error and
    // sends none of those bytes, whereas asking for 0 bytes succeeds.
    EXPECT_EQ(Code(Download(path, 2 * kSegment, kSegment, bytes)), "-1|读取地图数据失败");
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(Code(Download(path, 0, 0, bytes)), "1|OK");
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(Code(Download(path, -5, 10, bytes)), "-1|fseek地图文件失败");
    // The file exists, yet a MapSize of zero or an empty one is refused before any reading.
    EXPECT_EQ(Code(Download(path, 0, 10, bytes, "0")), "21|参数错误!");
    EXPECT_EQ(Code(Download(path, 0, 10, bytes, "")), "21|参数错误!");
    EXPECT_EQ(Code(Download("", 0, 10, bytes)), "21|参数错误!");
    EXPECT_EQ(Code(Download(MapFolder() + "missing.jpg", 0, 10, bytes)), "-1|打开地图文件失败");
    // Paths that leave the map folder are refused before any file is opened.
    for (const std::string& outside :
         {service_.Home() + "/db/tavomarlune.db", MapFolder() + "../db/tavomarlune.db", MapFolder() + "..",
          std::string("Map/") + guid + "-plan 1.jpg", std::string("/etc/passwd")})
        EXPECT_EQ(Code(Download(outside, 0, 10, bytes)), "21|参数错误!") << outside;
}

TEST_F(MapRequests, UploadRefusesBadSegmentsAndNames) {
    EXPECT_EQ(Code(Upload("{G}", "", "", "1", "1")), "21|参数错误!");  // before the empty part 2
    EXPECT_EQ(Code(Upload("{G}", "a.jpg", "data", "1", "1", "")), "21|参数错误!");
    EXPECT_EQ(Code(Upload("{G}", "a.jpg", "", "1", "1")), "-1|地图数据为空");
    for (const char* name : {"..\\x.jpg", "../x.jpg", "..", "c:x.jpg"})
        EXPECT_EQ(Code(Upload("{G}", name, "data", "1", "1")), "21|参数错误!") << name;
    // The GUID becomes part of the file name as well, so it is held to the same rule as the name.
    EXPECT_EQ(Code(Upload("../..", "x.jpg", "data", "1", "1")), "21|参数错误!");
    // Refused uploads leave no file in the map folder or beside it.
    EXPECT_FALSE(std::filesystem::exists(service_.Home() + "/x.jpg"));
    EXPECT_FALSE(std::filesystem::exists(MapFolder() + "{G}-a.jpg"));
    Record one{{"MapName", "a.jpg"}, {"MapSize", "4"}};
    EXPECT_EQ(Code(Ask("TMap.UploadDitMap", {one, one}, "data")), "23|参数个数错误!");
    EXPECT_EQ(Count("SELECT * FROM Map"), 0);

    // A single segment without order and count is the last one at once.
    Zorvik::CPack single = Upload("", "b.png", "png!", "", "");
    EXPECT_EQ(Code(single), "1|OK");
    // The dash is put in even when the GUID is empty, hence the name "-b.png".
    EXPECT_EQ(single.GetFieldValue("MapFilePath", 1), MapFolder() + "-b.png");
    EXPECT_EQ(ReadFile(MapFolder() + "-b.png"), "png!");

    // A broken upload is not left in front of the next upload of the same name.
    EXPECT_EQ(Code(Upload("{G}", "c.jpg", "stale", "1", "2")), "1|OK");
    // Segment 1 starts the file afresh and later ones are appended. If it were appended too, the
    // file would read "staleABCD".
    EXPECT_EQ(Code(Upload("{G}", "c.jpg", "AB", "1", "2")), "1|OK");
    EXPECT_EQ(Code(Upload("{G}", "c.jpg", "CD", "2", "2")), "1|OK");
    EXPECT_EQ(ReadFile(MapFolder() + "{G}-c.jpg"), "ABCD");

    // The Map row cannot be stored: the file stays, the answer is "31".
    Sql("CREATE TRIGGER refuse BEFORE INSERT ON Map BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_EQ(Code(Upload("{H}", "d.jpg", "dd", "1", "1")), "31|执行时发生错误!");
    EXPECT_EQ(ReadFile(MapFolder() + "{H}-d.jpg"), "dd");
}

TEST_F(MapRequests, RemoveMapClearsBranchesPointsAndFile) {
    Zorvik::CPack uploaded = Upload("{G}", "a.jpg", "picture", "1", "1");
    std::string mapId = uploaded.GetFieldValue("MapID", 1);
    std::string path = uploaded.GetFieldValue("MapFilePath", 1);
    Sql("INSERT INTO Branch (BranchID, BranchName, ParentID) VALUES ('B1', 'one', '-9'), ('B2', 'two', '-9')");
    Record operatorFields{{"UCode", "admin"}, {"UIP", "10.0.0.9"}, {"UMac", "AA"}};
    // Binding and unbinding take the same fields, so one helper serves both and only the request
    // name differs.
    auto relate = [&](const std::string& request, const std::string& branch, const std::string& map) {
        Record record = operatorFields;
        record.push_back({"BranchID", branch});
        record.push_back({"MapID", map});
        return Code(Ask(request, {record}));
    };
    EXPECT_EQ(relate("TMap.RelateBranch", "B1", mapId), "1|OK");
    EXPECT_EQ(relate("TMap.RelateBranch", "B2", mapId), "1|OK");
    // An unknown branch is answered like a known one; it simply does not appear in the list below.
    EXPECT_EQ(relate("TMap.RelateBranch", "B-none", mapId), "1|OK");
    EXPECT_EQ(relate("TMap.UnRelateBranch", "B2", ""), "21|参数错误!");
    EXPECT_EQ(relate("TMap.RelateBranch", "", mapId), "21|参数错误!");
    // MapID must not be empty, but it is not compared with the bound map: "anything" still frees
    // B2.
    EXPECT_EQ(relate("TMap.UnRelateBranch", "B2", "anything"), "1|OK");
    Zorvik::CPack bound = Ask("TMap.RetrieveBranch");
    EXPECT_EQ(Code(bound), "1|OK");
    EXPECT_EQ(Column(bound, "BranchID"), std::vector<std::string>{"B1"});
    EXPECT_EQ(Column(bound, "MapID"), std::vector<std::string>{mapId});
    // One row for binding B1 and one for freeing B2. The refused unbinding of B2 adds none.
    EXPECT_EQ(Count("SELECT * FROM Log_Operate WHERE Context IN ('分支添加地图,分支ID = B1',"
                    " '分支删除地图,分支ID = B2')"),
              2);

    // Gives the map a point, so that the empty Map_Dit table after the removal means something.
    Record point = operatorFields;
    point.insert(point.end(),
                 {{"MapID", mapId}, {"ObjectKind", "0"}, {"ObjectID", "B1"}, {"X", "1"}, {"Y", "2"}, {"Kind", "1"}});
    EXPECT_EQ(Code(Ask("TMap.RelateDit", {point})), "1|OK");

    Record removal = operatorFields;
    removal.push_back({"MapID", mapId});
    Zorvik::CPack removed = Ask("TMap.RemoveDitMap", {removal});
    EXPECT_EQ(Code(removed), "1|OK");
    // The answer still names the path of the picture, although the file and its row are gone by
    // then.
    EXPECT_EQ(removed.GetFieldValue("MapFilePath", 1), path);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(Count("SELECT * FROM Map"), 0);
    EXPECT_EQ(Count("SELECT * FROM Map_Dit"), 0);
    // The branch itself stays and only loses its map.
    EXPECT_EQ(One("SELECT MapID FROM Branch WHERE BranchID = 'B1'"), "");
    EXPECT_EQ(Count("SELECT * FROM Log_Operate WHERE Context = '删除地图,地图ID = " + mapId + "'"), 1);

    // A file already gone, an unknown map, and a row whose path lies outside
    // the map folder: rows go, nothing outside the folder is deleted.
    Zorvik::CPack again = Upload("{G2}", "b.jpg", "picture", "1", "1");
    std::filesystem::remove(again.GetFieldValue("MapFilePath", 1));
    // MapID was added last, so back() is that field. The same record is used again for each
    // removal below.
    removal.back().second = again.GetFieldValue("MapID", 1);
    EXPECT_EQ(Code(Ask("TMap.RemoveDitMap", {removal})), "1|OK");
    removal.back().second = "{unknown}";
    EXPECT_EQ(Code(Ask("TMap.RemoveDitMap", {removal})), "1|OK");
    std::string outside = service_.Home() + "/keep.jpg";
    std::ofstream(outside) << "keep";
    Sql("INSERT INTO Map (MapID, MapFilePath) VALUES ('M-out', '" + outside + "')");
    removal.back().second = "M-out";
    EXPECT_EQ(Code(Ask("TMap.RemoveDitMap", {removal})), "1|OK");
    EXPECT_EQ(ReadFile(outside), "keep");
    // The M-out row is gone as well: the path outside the folder protects the file, not the row.
    EXPECT_EQ(Count("SELECT * FROM Map"), 0);
    removal.back().second = "";
    EXPECT_EQ(Code(Ask("TMap.RemoveDitMap", {removal})), "21|参数错误!");
}

TEST_F(MapRequests, RelateDitReplacesPointsWithTheirOwners) {
    // These rows supply the owners to look up: recorder H1 belongs to branch B1, channel C1 to
    // branch B2 and recorder H2.
    Sql("INSERT INTO RemoteHost (RemoteHostID, BranchID) VALUES ('H1', 'B1')");
    Sql("INSERT INTO Channel (ChannelID, BranchID, RemoteHostID) VALUES ('C1', 'B2', 'H2')");
    auto point = [](const std::string& ucode, const std::string& map, const std::string& kind,
                    const std::string& objectKind, const std::string& id) {
        return Record{{"UCode", ucode}, {"UIP", "10.0.0.9"}, {"UMac", "AA"}, {"MapID", map}, {"ObjectKind", objectKind},
                      {"ObjectID", id}, {"X", "10"},         {"Y", "20"},    {"Kind", kind}};
    };
    // Writes each point as map, object kind, object id, branch, recorder, channel. A NULL in any
    // column would make the whole entry NULL and drop it from the list, so the columns not filled
    // must hold empty texts.
    auto points = [&] {
        return One(
            "SELECT group_concat(p, ';') FROM (SELECT MapID || ',' || ObjectKind || ',' || ObjectID || ','"
            " || BranchID || ',' || RemoteHostID || ',' || ChannelID AS p FROM Map_Dit ORDER BY p)");
    };
    // The point on M must give way to the new ones, the point on N must not be touched.
    Sql("INSERT INTO Map_Dit (MapID, ObjectID) VALUES ('M', 'old'), ('N', 'other')");
    EXPECT_EQ(Code(Ask("TMap.RelateDit", {point("u1", "M", "1", "0", "B9"), point("u2", "M", "1", "2", "H1"),
                                          point("u3", "M", "1", "1", "C1"), point("u4", "M", "1", "1", "C-x"),
                                          point("u5", "M", "1", "7", "Z")})),
              "1|OK");
    // Object kind 0 is a branch and owns itself, so B9 appears twice. Kind 1 is a channel: C1
    // brings B2 and H2, the unknown C-x only its own id. Kind 2 is a recorder, and H1 brings B1.
    // Kind 7 is stored without owners.
    EXPECT_EQ(points(), "M,0,B9,B9,,;M,1,C-x,,,C-x;M,1,C1,B2,H2,C1;M,2,H1,B1,H1,;M,7,Z,,,;N,,other,,,");
    EXPECT_EQ(Count("SELECT * FROM Log_Operate WHERE Context = '关联地图点位,地图ID = M'"), 5);
    EXPECT_EQ(Count("SELECT * FROM Log_Operate WHERE Code IN ('u1', 'u3', 'u5')"), 3);  // each record's operator

    Zorvik::CPack all = Ask("TMap.RetrieveDit");
    EXPECT_EQ(Code(all), "1|OK");
    EXPECT_EQ(all.GetRecordCount(), 6);
    std::vector<std::string> xs = Column(all, "X");
    // Five new points carry X "10"; the sixth record is the one on N, inserted without a position.
    EXPECT_EQ(std::count(xs.begin(), xs.end(), "10"), 5);

    // Kind "0" clears the map and ends the request, without a log row.
    EXPECT_EQ(Code(Ask("TMap.RelateDit", {point("u9", "M", "0", "", ""), point("u9", "M", "1", "0", "B1")})), "1|OK");
    // The second record of that request would have put B1 on the map; it was not looked at.
    EXPECT_EQ(points(), "N,,other,,,");
    EXPECT_EQ(Count("SELECT * FROM Log_Operate WHERE Code = 'u9'"), 0);

    // The second record lacks Kind: the first stays stored.
    EXPECT_EQ(Code(Ask("TMap.RelateDit", {point("u1", "M", "1", "0", "B1"), point("u1", "M", "", "0", "B2")})),
              "21|参数错误!");
    // Records are handled one after another, so the error answer does not mean that nothing was
    // stored.
    EXPECT_EQ(points(), "M,0,B1,B1,,;N,,other,,,");
    EXPECT_EQ(Code(Ask("TMap.RelateDit", {})), "23|参数个数错误!");

    // Record 1 cannot be stored: the map keeps its points.
    Sql("CREATE TRIGGER refuse BEFORE INSERT ON Map_Dit WHEN NEW.ObjectID = 'bad'"
        " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_EQ(Code(Ask("TMap.RelateDit", {point("u1", "M", "1", "0", "bad")})), "31|执行时发生错误!");
    // Replacing first deletes the old points of M. B1 is still there, so the failed insert undid
    // that deletion too.
    EXPECT_EQ(points(), "M,0,B1,B1,,;N,,other,,,");
}

}  // namespace
