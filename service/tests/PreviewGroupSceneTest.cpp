// TPreviewGroup.* and TScene.* over TCP against the real service.

#include "service/tests/AreaServiceTest.h"

namespace {

// Fixture for both request families. Its helpers build records with the operator's fields in
// front, add a group through the service, and read item rows straight from the database, so a
// stored result is checked apart from what the service answers.
class ListRequests : public AreaServiceTest {
protected:
    // The operator's three fields come first, so the caller's own fields start at index 3. The
    // tests below count on this order when they overwrite a field of a finished record by
    // position.
    Record Operator(Record fields) const {
        Record record{{"UCode", "admin"}, {"UIP", "10.0.0.9"}, {"UMac", "AA"}};
        record.insert(record.end(), fields.begin(), fields.end());
        return record;
    }
    // Returns the new group's ID from record 1 of the answer. A refused add is reported by the
    // EXPECT but does not stop the test, so later checks on that ID fail as well.
    std::string AddGroup(const std::string& code, const std::string& kind, const std::string& name,
                         const std::string& intervals) {
        Zorvik::CPack answer = Ask("TPreviewGroup.Add", {Operator({{"Code", code},
                                                                   {"Kind", kind},
                                                                   {"PreviewGroupName", name},
                                                                   {"Intervals", intervals},
                                                                   {"Comment", "c"}})});
        EXPECT_EQ(Code(answer), "1|OK");
        return answer.GetFieldValue("PreviewGroupID", 1);
    }
    // Joins one column of an owner's rows with commas, as in "C4,C5". The inner SELECT sorts by
    // rowid first, so that the text follows the order of insertion and replaced rows can be told
    // from kept ones.
    std::string Items(const std::string& table, const std::string& key, const std::string& id,
                      const std::string& column) {
        return One("SELECT group_concat(" + column + ") FROM (SELECT " + column + " FROM " + table + " WHERE " + key +
                   " = '" + id + "' ORDER BY rowid)");
    }
};

TEST_F(ListRequests, PreviewGroupsByUserKindAndIdentifier) {
    // Three groups carry the counts below: a has one of kind 0 and one of kind 1, b has one of
    // kind 0.
    std::string cycling = AddGroup("a", "0", "round", "10");
    std::string favourite = AddGroup("a", "1", "fav", "10");
    std::string other = AddGroup("b", "0", "b's", "5");
    EXPECT_EQ(cycling.size(), 38u);
    // A kind 1 group is stored with Intervals 0 although 10 was sent; the kind 0 group keeps its
    // 10.
    EXPECT_EQ(One("SELECT Intervals FROM PreviewGroup WHERE PreviewGroupID = '" + favourite + "'"), "0");
    EXPECT_EQ(One("SELECT Intervals FROM PreviewGroup WHERE PreviewGroupID = '" + cycling + "'"), "10");
    EXPECT_EQ(Count("SELECT * FROM Log_Operate WHERE Context = '插入预览组,预览组ID = " + cycling + "'"), 1);

    // Folds answer code and record count into one text, so "1|OK 0" (nothing matched) stays
    // distinct from "000002| 0" (refused).
    auto ids = [&](const std::string& request, const std::string& keyName, const std::string& key,
                   const std::string& kind) {
        Zorvik::CPack answer = Ask(request, {{{keyName, key}, {"Kind", kind}}});
        return Code(answer) + " " + std::to_string(answer.GetRecordCount());
    };
    // A Code of -1 stands for all users while Kind still filters: the kind 0 groups of a and b
    // make 2.
    EXPECT_EQ(ids("TPreviewGroup.RetrieveByUser", "Code", "-1", "0"), "1|OK 2");
    EXPECT_EQ(ids("TPreviewGroup.RetrieveByUser", "Code", "a", "0"), "1|OK 1");
    EXPECT_EQ(ids("TPreviewGroup.RetrieveByUser", "Code", "a", "1"), "1|OK 1");
    // For Kind, -1 is an ordinary value that no group has, so the request succeeds with no
    // records. An empty Kind is refused instead.
    EXPECT_EQ(ids("TPreviewGroup.RetrieveByUser", "Code", "a", "-1"), "1|OK 0");
    EXPECT_EQ(ids("TPreviewGroup.RetrieveByUser", "Code", "a", ""), "000002| 0");
    EXPECT_EQ(ids("TPreviewGroup.Retrieve", "PreviewGroupID", "-1", "0"), "1|OK 2");
    EXPECT_EQ(ids("TPreviewGroup.Retrieve", "PreviewGroupID", other, "0"), "1|OK 1");
    // The group exists but has kind 0, so asking for it with kind 1 finds nothing and is still no
    // error.
    EXPECT_EQ(ids("TPreviewGroup.Retrieve", "PreviewGroupID", other, "1"), "1|OK 0");
    EXPECT_EQ(ids("TPreviewGroup.Retrieve", "PreviewGroupID", "", "1"), "000002| 0");
    Zorvik::CPack row = Ask("TPreviewGroup.Retrieve", {{{"PreviewGroupID", other}, {"Kind", "0"}}});
    // The quote in the name must survive both the insert and the way back.
    EXPECT_EQ(row.GetFieldValue("PreviewGroupName", 1), "b's");
    EXPECT_EQ(row.GetFieldValue("Code", 1), "b");
    // No record at all answers 000001; a record with an empty or missing key field answers 000002.
    EXPECT_EQ(Code(Ask("TPreviewGroup.RetrieveByUser", {})), "000001|");

    EXPECT_EQ(Code(Ask("TPreviewGroup.Add", {Operator({{"Code", "a"}, {"Kind", "0"}})})), "000002|");
    // Positions used below: 0 to 2 are the operator's fields, 3 PreviewGroupID, 4 Code, 5 Kind, 6
    // PreviewGroupName, 7 Intervals, 8 Comment.
    Record update = Operator({{"PreviewGroupID", cycling},
                              {"Code", "a"},
                              {"Kind", "1"},
                              {"PreviewGroupName", "renamed"},
                              {"Intervals", "30"},
                              {"Comment", "x"}});
    EXPECT_EQ(Code(Ask("TPreviewGroup.Update", {update, update})), "23|参数个数错误!");
    EXPECT_EQ(Code(Ask("TPreviewGroup.Update", {update})), "1|OK");
    // The text is Kind 1, Intervals 0, then name and comment. The 30 that was sent is dropped
    // because the update turns the group into kind 1.
    EXPECT_EQ(One("SELECT Kind || Intervals || PreviewGroupName || Comment FROM PreviewGroup WHERE PreviewGroupID = '" +
                  cycling + "'"),
              "10renamedx");
    update[5].second = "";  // empty Kind passes the key test
    EXPECT_EQ(Code(Ask("TPreviewGroup.Update", {update})), "1|OK");
    update[7].second = "30";
    update[4].second = "";  // no Code
    EXPECT_EQ(Code(Ask("TPreviewGroup.Update", {update})), "000002|");
    // Two updates were accepted, the full one and the one with an empty Kind. The refused ones,
    // with two records or without a Code, leave no log row.
    EXPECT_EQ(Count("SELECT * FROM Log_Operate WHERE Context = '修改预览组,预览组ID = " + cycling + "'"), 2);
}

// UpdateItems replaces a group's whole channel list. The old rows go when record 1 is handled and
// later records add to the new list, which decides what is left after a failure part of the way.
TEST_F(ListRequests, PreviewGroupItemsAreReplacedAndRemovedWithTheGroup) {
    std::string group = AddGroup("a", "0", "round", "10");
    auto item = [&](const std::string& channel) {
        return Operator({{"PreviewGroupID", group}, {"ChannelID", channel}});
    };
    // Three channels first and two others next: a request that merely added would leave five rows,
    // one that replaces leaves C4 and C5.
    EXPECT_EQ(Code(Ask("TPreviewGroup.UpdateItems", {item("C1"), item("C2"), item("C3")})), "1|OK");
    EXPECT_EQ(Code(Ask("TPreviewGroup.UpdateItems", {item("C4"), item("C5")})), "1|OK");
    EXPECT_EQ(Items("PreviewGroupItems", "PreviewGroupID", group, "ChannelID"), "C4,C5");
    Zorvik::CPack items = Ask("TPreviewGroup.RetrieveItems", {{{"PreviewGroupID", group}}});
    EXPECT_EQ(Code(items), "1|OK");
    EXPECT_EQ(Column(items, "ChannelID"), (std::vector<std::string>{"C4", "C5"}));
    EXPECT_EQ(Code(Ask("TPreviewGroup.RetrieveItems", {{{"PreviewGroupID", ""}}})), "000002|");
    // Here -1 is no wildcard: it names no group, so the list is empty.
    EXPECT_EQ(Ask("TPreviewGroup.RetrieveItems", {{{"PreviewGroupID", "-1"}}}).GetRecordCount(), 0);

    // An empty channel in record 1 deletes nothing; in record 2 it leaves
    // record 1's channel only.
    EXPECT_EQ(Code(Ask("TPreviewGroup.UpdateItems", {item("")})), "000002|");
    EXPECT_EQ(Items("PreviewGroupItems", "PreviewGroupID", group, "ChannelID"), "C4,C5");
    // Record 1 has already replaced C4 and C5 by C6 when record 2 is refused. The error code
    // therefore does not mean that nothing changed.
    EXPECT_EQ(Code(Ask("TPreviewGroup.UpdateItems", {item("C6"), item("")})), "000002|");
    EXPECT_EQ(Items("PreviewGroupItems", "PreviewGroupID", group, "ChannelID"), "C6");
    EXPECT_EQ(Code(Ask("TPreviewGroup.UpdateItems", {})), "000001|");

    // Record 1 cannot be inserted: the old channels stay.
    Sql("CREATE TRIGGER refuse BEFORE INSERT ON PreviewGroupItems WHEN NEW.ChannelID = 'bad'"
        " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // A failure in the database answers 000003, apart from the 000002 of an empty field.
    EXPECT_EQ(Code(Ask("TPreviewGroup.UpdateItems", {item("bad")})), "000003|");
    EXPECT_EQ(Items("PreviewGroupItems", "PreviewGroupID", group, "ChannelID"), "C6");

    Record remove = Operator({{"PreviewGroupID", group}});
    // Both refusals come before the real removal, while the group still exists. A wrong record
    // count answers 23, an empty ID 21.
    EXPECT_EQ(Code(Ask("TPreviewGroup.Remove", {remove, remove})), "23|参数个数错误!");
    EXPECT_EQ(Code(Ask("TPreviewGroup.Remove", {Operator({{"PreviewGroupID", ""}})})), "21|参数错误!");
    EXPECT_EQ(Code(Ask("TPreviewGroup.Remove", {remove})), "1|OK");
    EXPECT_EQ(Count("SELECT * FROM PreviewGroup"), 0);
    // C6 was still in the group, so an empty table shows that the items went with it.
    EXPECT_EQ(Count("SELECT * FROM PreviewGroupItems"), 0);
    EXPECT_EQ(Count("SELECT * FROM Log_Operate WHERE Context = '删除预览组,预览组ID = " + group + "'"), 1);
}

// Takes scene a from its add through update and pane changes to its removal. Scene b stays beside
// it to show that requests for one scene leave the other alone.
TEST_F(ListRequests, ScenesAndTheirPanes) {
    Zorvik::CPack added = Ask("TScene.Add", {Operator({{"Code", "a"}})});
    EXPECT_EQ(Code(added), "1|OK");
    std::string scene = added.GetFieldValue("SceneID", 1);
    // The three fields not sent are stored as empty text, not NULL: in SQL a single NULL would
    // turn the whole joined value into NULL. Three separators and then the Code give "|||a".
    EXPECT_EQ(One("SELECT SceneName || '|' || WindowsMode || '|' || Comment || '|' || Code FROM Scene"),
              "||"
              "|a");
    EXPECT_EQ(Count("SELECT * FROM Log_Operate WHERE Context = '新增场景,场景名称 = ,场景ID = " + scene + "'"), 1);
    Zorvik::CPack second = Ask("TScene.Add", {Operator({{"Code", "b"}, {"SceneName", "night"}, {"WindowsMode", "4"}})});
    // Code is required, unlike the name. The refused add leaves no scene, so the list below counts
    // 2.
    EXPECT_EQ(Code(Ask("TScene.Add", {Operator({{"SceneName", "x"}})})), "000002|");

    EXPECT_EQ(Ask("TScene.Retrieve", {{{"SceneID", "-1"}}}).GetRecordCount(), 2);
    Zorvik::CPack one = Ask("TScene.Retrieve", {{{"SceneID", second.GetFieldValue("SceneID", 1)}}});
    EXPECT_EQ(Column(one, "SceneName"), std::vector<std::string>{"night"});
    EXPECT_EQ(Column(Ask("TScene.RetrieveByUser", {{{"Code", "a"}}}), "SceneID"), std::vector<std::string>{scene});
    EXPECT_EQ(Ask("TScene.RetrieveByUser", {{{"Code", "-1"}}}).GetRecordCount(), 2);
    EXPECT_EQ(Code(Ask("TScene.RetrieveByUser", {{{"Code", ""}}})), "000002|");

    // Code sits at position 4, behind the operator's three fields and SceneID; it is emptied there
    // below.
    Record update = Operator({{"SceneID", scene}, {"Code", "a"}, {"SceneName", "day"}, {"WindowsMode", "9"}});
    EXPECT_EQ(Code(Ask("TScene.Update", {update, update})), "23|参数个数错误!");
    EXPECT_EQ(Code(Ask("TScene.Update", {update})), "1|OK");
    EXPECT_EQ(One("SELECT SceneName || WindowsMode FROM Scene WHERE SceneID = '" + scene + "'"), "day9");
    // One row is from the add and one from the accepted update. Both texts end with the scene's
    // ID, and the refused request with two records adds none.
    EXPECT_EQ(Count("SELECT * FROM Log_Operate WHERE Context LIKE '%场景%' AND Context LIKE '%" + scene + "'"), 2);
    update[4].second = "";
    EXPECT_EQ(Code(Ask("TScene.Update", {update})), "000002|");

    auto pane = [&](const std::string& object, const std::string& kind, const std::string& index) {
        return Operator({{"SceneID", scene}, {"ObjectID", object}, {"ObjectKind", kind}, {"WindowsIndex", index}});
    };
    EXPECT_EQ(Code(Ask("TScene.UpdateItems", {pane("C1", "0", "0"), pane("G1", "1", "1")})), "1|OK");
    // Kind and index of a pane may be empty and are stored so; an empty ObjectID is refused
    // further down.
    EXPECT_EQ(Code(Ask("TScene.UpdateItems", {pane("C2", "", ""), pane("C3", "0", "3")})), "1|OK");
    Zorvik::CPack panes = Ask("TScene.RetrieveItems", {{{"SceneID", scene}}});
    EXPECT_EQ(Column(panes, "ObjectID"), (std::vector<std::string>{"C2", "C3"}));
    EXPECT_EQ(Column(panes, "WindowsIndex"), (std::vector<std::string>{"", "3"}));
    EXPECT_EQ(Code(Ask("TScene.UpdateItems", {pane("", "0", "0")})), "000002|");
    EXPECT_EQ(Code(Ask("TScene.UpdateItems", {})), "000001|");

    // A failing insert answers "2" (and record 1's keeps the old panes); a
    // failing removal of the old panes answers "1".
    Sql("CREATE TRIGGER refuse BEFORE INSERT ON SceneItems WHEN NEW.ObjectID = 'bad'"
        " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_EQ(Code(Ask("TScene.UpdateItems", {pane("bad", "0", "0")})), "000003|2");
    EXPECT_EQ(Items("SceneItems", "SceneID", scene, "ObjectID"), "C2,C3");
    // Record 1 has replaced C2 and C3 by C4 before record 2 fails, so C4 remains alone.
    EXPECT_EQ(Code(Ask("TScene.UpdateItems", {pane("C4", "0", "0"), pane("bad", "0", "1")})), "000003|2");
    EXPECT_EQ(Items("SceneItems", "SceneID", scene, "ObjectID"), "C4");
    Sql("CREATE TRIGGER keep BEFORE DELETE ON SceneItems BEGIN SELECT RAISE(ABORT, 'kept'); END");
    EXPECT_EQ(Code(Ask("TScene.UpdateItems", {pane("C5", "0", "0")})), "000003|1");
    // This trigger blocks deletes on the table, so it must go before the scene and its panes are
    // removed. The other one can stay, as it refuses inserts of 'bad' only.
    Sql("DROP TRIGGER keep");

    Record remove = Operator({{"SceneID", scene}});
    EXPECT_EQ(Code(Ask("TScene.Remove", {remove, remove})), "23|参数个数错误!");
    EXPECT_EQ(Code(Ask("TScene.Remove", {Operator({{"SceneID", ""}})})), "21|参数错误!");
    EXPECT_EQ(Code(Ask("TScene.Remove", {remove})), "1|OK");
    // Scene b still exists, so this count names the scene. The panes can be counted over the whole
    // table because b never had one.
    EXPECT_EQ(Count("SELECT * FROM Scene WHERE SceneID = '" + scene + "'"), 0);
    EXPECT_EQ(Count("SELECT * FROM SceneItems"), 0);
    EXPECT_EQ(Count("SELECT * FROM Log_Operate WHERE Context = '删除场景,场景ID = " + scene + "'"), 1);
}

}  // namespace
