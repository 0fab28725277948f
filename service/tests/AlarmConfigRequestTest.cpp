// TAlarmConfig.RetrieveItems, UpdateItems, RetrieveTemplate and
// UpdateTemplate over TCP against the real service.

#include "service/tests/ServiceProcess.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using Record = std::map<std::string, std::string>;

// Sends alarm plan and template requests to a running service process and checks the answer codes
// and the rows read back. The suite starts one process and its tests share it, so what one test
// stores is still there for the next; the tests therefore write to different tables or objects and
// do not rely on their order. Each request goes through one helper, which turns a list of field
// maps into a packet and returns the answer. Updates are verified by a second, retrieving request,
// as their own answer carries no rows.
class AlarmConfigRequests : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        service_ = std::make_unique<CServiceProcess>();
        // None of these tests logs in, so the access check has to be off for their requests to
        // reach the handlers.
        service_->SetSetting("AccessCheck", "0");
        ASSERT_TRUE(service_->Start()) << service_->Output();
    }
    static void TearDownTestSuite() { service_.reset(); }

    // Builds the packet from the records, sends it and returns the answer. A failed exchange is
    // reported but does not stop the test, so callers still check the answer code. An empty list
    // sends a request without records, which some cases need.
    Zorvik::CPack Ask(const std::string& name, const std::vector<Record>& records) {
        Zorvik::CPack request;
        request.SetFunNo(name);
        // Every record in the field order of the first; a field a record
        // lacks travels as the empty text.
        int row = 1;
        for (const Record& record : records) {
            // The first record decides which fields travel: a field found only in a later record
            // is dropped silently, so the first one must name them all. Reading front() is fine
            // here because the loop body runs only when there is a record.
            for (const auto& [field, unused] : records.front()) {
                auto it = record.find(field);
                request.AddFieldValue(field, row, it == record.end() ? "" : it->second);
            }
            ++row;
        }
        request.EndRecord();
        Zorvik::CPack answer;
        EXPECT_TRUE(service_->Exchange(request, answer)) << name;
        return answer;
    }
    // A complete plan row for one object and alarm kind. Sunday's value differs from the other
    // days, so a test reading it back would notice mixed-up day columns.
    static Record Plan(const std::string& object, const std::string& kind, const std::string& text = "") {
        return {{"UCode", "admin"},      {"UIP", "127.0.0.1"},      {"UMac", "00"},        {"ObjectKind", "1"},
                {"ObjectID", object},    {"WeekString", "1234567"}, {"Time_Monday", "2"},  {"Time_Tuesday", "2"},
                {"Time_Wednesday", "2"}, {"Time_Thursday", "2"},    {"Time_Friday", "2"},  {"Time_Saturday", "2"},
                {"Time_Sunday", "1"},    {"AlarmKind", kind},       {"IsTextAlarm", "1"},  {"TextAlarmContext", text},
                {"IsSoundAlarm", "0"},   {"IsScrot", "1"},          {"ScrotNumber", "3"},  {"ScrotInterval", "2"},
                {"IsVideo", "1"},        {"VideoMinutes", "5"},     {"IsPTZPreset", "0"},  {"PTZPreset", "0"},
                {"IsMessage", "0"},      {"IsRealplay", "1"},       {"RealplayModel", "2"}};
    }
    // The plan rows of one channel.
    Zorvik::CPack Plans(const std::string& object) {
        return Ask("TAlarmConfig.RetrieveItems", {{{"ObjectKind", "1"}, {"ObjectID", object}}});
    }

    static std::unique_ptr<CServiceProcess> service_;
};

// The static member needs this definition outside the class; it stays empty until SetUpTestSuite
// runs.
std::unique_ptr<CServiceProcess> AlarmConfigRequests::service_;

// RetrieveItems takes exactly one record, so none and two both give 000001, while an empty key
// inside that record gives 000002. RetrieveTemplate takes no record at all. UpdateTemplate answers
// an empty TemplateID with 000001 as well, not with 000002.
TEST_F(AlarmConfigRequests, RecordCountsAndEmptyKeysAreRefused) {
    struct Case {
        const char* name;
        std::vector<Record> records;
        const char* code;
    } cases[] = {
        {"TAlarmConfig.RetrieveItems", {}, "000001"},
        {"TAlarmConfig.RetrieveItems",
         {{{"ObjectKind", "1"}, {"ObjectID", "x"}}, {{"ObjectKind", "1"}, {"ObjectID", "y"}}},
         "000001"},
        {"TAlarmConfig.RetrieveItems", {{{"ObjectKind", "-1"}, {"ObjectID", ""}}}, "000002"},
        {"TAlarmConfig.RetrieveItems", {{{"ObjectKind", ""}, {"ObjectID", "x"}}}, "000002"},
        {"TAlarmConfig.UpdateItems", {}, "000001"},
        {"TAlarmConfig.RetrieveTemplate", {{{"TemplateID", "1"}}}, "000001"},
        {"TAlarmConfig.UpdateTemplate", {}, "000001"},
        {"TAlarmConfig.UpdateTemplate", {{{"TemplateID", ""}, {"TemplateName", "n"}}}, "000001"},
    };
    for (const Case& c : cases) {
        Zorvik::CPack answer = Ask(c.name, c.records);
        EXPECT_EQ(answer.GetErrNo(), c.code) << c.name << " with " << c.records.size() << " records";
        // A refusal carries its code only; the message stays empty.
        EXPECT_EQ(answer.GetErrMsg(), "") << c.name;
    }
}

TEST_F(AlarmConfigRequests, UpdateItemsReplacesThePlanOfAnObjectAndKind) {
    // The quote and the Chinese characters must come back unchanged, which fails if the text is
    // pasted unescaped into a statement or converted wrongly.
    Zorvik::CPack first = Ask("TAlarmConfig.UpdateItems", {Plan("ch-1", "1", "O'Brien 报警")});
    ASSERT_EQ(first.GetErrNo(), "1");
    EXPECT_EQ(first.GetErrMsg(), "OK");
    EXPECT_EQ(first.GetRecordCount(), 0);
    Zorvik::CPack rows = Plans("ch-1");
    ASSERT_EQ(rows.GetErrNo(), "1");
    ASSERT_EQ(rows.GetRecordCount(), 1);
    std::string firstID = rows.GetFieldValue("ID", 1);
    EXPECT_EQ(firstID.size(), 38u);
    EXPECT_EQ(rows.GetFieldValue("TextAlarmContext", 1), "O'Brien 报警");
    EXPECT_EQ(rows.GetFieldValue("Time_Sunday", 1), "1");
    EXPECT_EQ(rows.GetFieldValue("RealplayModel", 1), "2");
    // Field names are counted from 0, whereas rows are counted from 1.
    EXPECT_EQ(rows.GetFieldName(0), "ID");

    ASSERT_EQ(Ask("TAlarmConfig.UpdateItems", {Plan("ch-1", "1", "again")}).GetErrNo(), "1");
    rows = Plans("ch-1");
    ASSERT_EQ(rows.GetRecordCount(), 1);
    // The same object and kind leave one row, but with a new ID: the old row is replaced and not
    // edited, so an ID kept from an earlier answer no longer finds the plan.
    EXPECT_NE(rows.GetFieldValue("ID", 1), firstID);
    EXPECT_EQ(rows.GetFieldValue("TextAlarmContext", 1), "again");

    // The second record lacks its kind: the first stays applied, the third
    // is not.
    Record broken = Plan("ch-2", "");
    // Records are applied one by one with no rollback. An error code therefore does not mean that
    // nothing changed: ch-2 keeps its plan of kind 7 although the request answers 000002.
    Zorvik::CPack stopped = Ask("TAlarmConfig.UpdateItems", {Plan("ch-2", "7"), broken, Plan("ch-3", "7")});
    EXPECT_EQ(stopped.GetErrNo(), "000002");
    EXPECT_EQ(Plans("ch-2").GetRecordCount(), 1);
    EXPECT_EQ(Plans("ch-3").GetRecordCount(), 0);

    // Kind -1 lists the plans of all objects and ignores the ObjectID, which must still not be
    // empty. At least the rows of ch-1 and ch-2 are there by now.
    Zorvik::CPack all = Ask("TAlarmConfig.RetrieveItems", {{{"ObjectKind", "-1"}, {"ObjectID", "anything"}}});
    ASSERT_EQ(all.GetErrNo(), "1");
    EXPECT_GE(all.GetRecordCount(), 2);
    // An object without plans is no error: the code is 1 with zero rows.
    Zorvik::CPack none = Plans("no-such-channel");
    EXPECT_EQ(none.GetErrNo(), "1");
    EXPECT_EQ(none.GetRecordCount(), 0);
}

TEST_F(AlarmConfigRequests, TemplatesAreListedAndUpdatedById) {
    Zorvik::CPack templates = Ask("TAlarmConfig.RetrieveTemplate", {});
    ASSERT_EQ(templates.GetErrNo(), "1");
    ASSERT_GE(templates.GetRecordCount(), 12);
    EXPECT_EQ(templates.GetFieldValue("TemplateID", 1), "1");
    EXPECT_EQ(templates.GetFieldValue("TemplateName", 1), "空模板");
    EXPECT_EQ(templates.GetFieldValue("TemplateName", 2), "全天预案模板");
    EXPECT_EQ(templates.GetFieldValue("TaskStr1", 2), "00002359");

    // The second record lacks the TaskStr fields and the comment, so the helper sends them as
    // empty texts.
    Zorvik::CPack updated = Ask("TAlarmConfig.UpdateTemplate", {{{"TemplateID", "5"},
                                                                 {"TemplateName", "夜班 'night'"},
                                                                 {"TaskStr1", "22000600"},
                                                                 {"TaskStr7", "00000000"},
                                                                 {"Comment", "c"}},
                                                                {{"TemplateID", "6"}, {"TemplateName", "no comment"}}});
    ASSERT_EQ(updated.GetErrNo(), "1");
    EXPECT_EQ(updated.GetErrMsg(), "OK");
    // An unknown id is answered with 1 too, so the code does not tell whether a template was
    // changed.
    EXPECT_EQ(Ask("TAlarmConfig.UpdateTemplate", {{{"TemplateID", "999"}, {"TemplateName", "x"}}}).GetErrNo(), "1");
    templates = Ask("TAlarmConfig.RetrieveTemplate", {});
    ASSERT_EQ(templates.GetRecordCount(), 12);  // the unknown id added nothing
    // Row 5 is read as template 5, which relies on the list being ordered by id with no gaps.
    EXPECT_EQ(templates.GetFieldValue("TemplateName", 5), "夜班 'night'");
    EXPECT_EQ(templates.GetFieldValue("TaskStr1", 5), "22000600");
    // Neither record named TaskStr2, and it reads back as the empty text.
    EXPECT_EQ(templates.GetFieldValue("TaskStr2", 5), "");
    EXPECT_EQ(templates.GetFieldValue("Comment", 5), "c");
    EXPECT_EQ(templates.GetFieldValue("TemplateName", 6), "no comment");
    EXPECT_EQ(templates.GetFieldValue("Comment", 6), "");
}

}  // namespace
