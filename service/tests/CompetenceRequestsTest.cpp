// The per-object rights requests against the real service over TCP.

#include "service/tests/ServiceTestClient.h"

#include <gtest/gtest.h>

#include <memory>

using Service::Test::CTestClient;
using Service::Test::Record;

namespace {

// Sends the Competence rights requests as a logged-in administrator and checks both the answers
// and the rows they leave in the table. Right puts the fields of one rights row behind the
// operator fields, Call sends the records, and Stored reads the table directly through service_,
// so a good answer cannot hide a wrong write. The rows asserted show one stored row per Code,
// ObjectKind and ObjectID. The last test logs in a second client with fewer rights to compare what
// each may do.
class CompetenceRequestsTest : public Service::Test::AdminSessionTest {
protected:
    Record Right(const std::string& code, const std::string& kind, const std::string& object,
                 const std::string& rights) {
        Record r = admin_->Operator();
        r.insert(r.end(), {{"Code", code}, {"ObjectKind", kind}, {"ObjectID", object}, {"CompetenceString", rights}});
        return r;
    }

    Zorvik::CDBRows Stored(const std::string& code) {
        return service_.Rows(
            "SELECT ObjectKind, ObjectID, CompetenceString FROM Competence WHERE Code = ? "
            "ORDER BY ObjectKind, ObjectID",
            {code});
    }
};

TEST_F(CompetenceRequestsTest, UpdateReplacesTheRowOfEachObject) {
    // Twice in one request, then once more in another: one row, the last text.
    Zorvik::CPack first =
        admin_->Call("TCompetence.Update",
                     {Right("u", "2", "c1", "1|0|1"), Right("u", "2", "c1", "0|0|0"), Right("u", "1", "h1", "1|1")});
    EXPECT_EQ(first.GetErrNo(), "1");
    EXPECT_EQ(first.GetErrMsg(), "OK");
    EXPECT_EQ(first.GetRecordCount(), 0);
    EXPECT_EQ(admin_->Call("TCompetence.Update", {Right("u", "2", "c1", "1|1|1")}).GetErrNo(), "1");
    auto rows = Stored("u");
    ASSERT_EQ(rows.rows.size(), 2u);
    // "h1" was sent last but comes first, because Stored orders by ObjectKind and "1" sorts before
    // "2".
    EXPECT_EQ(rows.rows[0], (std::vector<std::string>{"1", "h1", "1|1"}));
    EXPECT_EQ(rows.rows[1], (std::vector<std::string>{"2", "c1", "1|1|1"}));
    // No operation-log row for rights of objects.
    EXPECT_EQ(service_.Count("SELECT COUNT(*) FROM Log_Operate"), 0);
}

TEST_F(CompetenceRequestsTest, AFailedInsertKeepsTheOldRow) {
    ASSERT_EQ(admin_->Call("TCompetence.Update", {Right("u", "2", "c1", "old")}).GetErrNo(), "1");
    // The trigger refuses only the text 'bad', so one chosen record of a request fails inside the
    // database while its neighbours still succeed.
    service_.Rows(
        "CREATE TRIGGER refuse_bad BEFORE INSERT ON Competence WHEN new.CompetenceString = 'bad' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Zorvik::CPack answer =
        admin_->Call("TCompetence.Update", {Right("u", "2", "c2", "fine"), Right("u", "2", "c1", "bad")});
    EXPECT_EQ(answer.GetErrNo(), "000003");
    EXPECT_EQ(answer.GetErrMsg(), "2");
    auto rows = Stored("u");
    ASSERT_EQ(rows.rows.size(), 2u);
    // The refused insert must not cost the row it was to replace: "old" survives for c1. The
    // record before it stays stored, so a request is not undone as a whole.
    EXPECT_EQ(rows.rows[0], (std::vector<std::string>{"2", "c1", "old"}));
    EXPECT_EQ(rows.rows[1], (std::vector<std::string>{"2", "c2", "fine"}));
}

TEST_F(CompetenceRequestsTest, UpdateStoresEmptyFieldsAndCountsRecords) {
    // A record with the operator fields alone is accepted, and its absent rights fields are stored
    // as empty text. A request without any record is refused.
    EXPECT_EQ(admin_->Call("TCompetence.Update", {admin_->Operator()}).GetErrNo(), "1");
    EXPECT_EQ(service_.Count("SELECT COUNT(*) FROM Competence WHERE Code = '' AND ObjectID = ''"), 1);
    Zorvik::CPack none = admin_->Call("TCompetence.Update", {});
    EXPECT_EQ(none.GetErrNo(), "000001");
    EXPECT_EQ(none.GetErrMsg(), "");
}

TEST_F(CompetenceRequestsTest, RetrieveByUserOrAll) {
    ASSERT_EQ(admin_->Call("TCompetence.Update", {Right("u", "2", "c1", "r1"), Right("v", "1", "h1", "r2")}).GetErrNo(),
              "1");
    struct Case {
        std::string code;
        std::string errNo;
        int records;
    };
    // Two rows are stored, one for "u" and one for "v". "-1" asks for every user and gives both,
    // an unknown user is a success with no records, and an empty code is an error with an empty
    // message.
    const std::vector<Case> cases = {{"u", "1", 1}, {"-1", "1", 2}, {"nobody", "1", 0}, {"", "000002", 0}};
    for (const Case& c : cases) {
        Zorvik::CPack answer = admin_->Call("TCompetence.Retrieve", {{{"Code", c.code}}});
        EXPECT_EQ(answer.GetErrNo(), c.errNo) << c.code;
        EXPECT_EQ(answer.GetErrMsg(), c.errNo == "1" ? "OK" : "") << c.code;
        EXPECT_EQ(answer.GetRecordCount(), c.records) << c.code;
    }
    Zorvik::CPack one = admin_->Call("TCompetence.Retrieve", {{{"Code", "u"}}});
    ASSERT_EQ(one.GetFieldCount(), 4);
    EXPECT_EQ(one.GetFieldName(0), "Code");
    EXPECT_EQ(one.GetFieldName(3), "CompetenceString");
    // Field names are indexed from 0 but records from 1, so 1 is the only record here.
    EXPECT_EQ(one.GetFieldValue("ObjectID", 1), "c1");
}

TEST_F(CompetenceRequestsTest, OnlyAUserAdministratorChangesRights) {
    ASSERT_EQ(admin_->AddUser({.code = "plain"}), "1");
    CTestClient plain(service_.Port(), "127.0.0.2");
    ASSERT_EQ(plain.Login("plain", Service::Test::ClientDigest("pw")), "1");
    Record r = plain.Operator("plain");
    r.insert(r.end(), {{"Code", "plain"}, {"ObjectKind", "2"}, {"ObjectID", "c1"}, {"CompetenceString", "1"}});
    // The update is refused even for the user's own code, while reading the same rights is
    // allowed. The count at the end shows that the refusal wrote nothing.
    EXPECT_EQ(plain.Call("TCompetence.Update", {r}).GetErrNo(), "51");
    EXPECT_EQ(plain.Call("TCompetence.Retrieve", {{{"Code", "plain"}}}).GetErrNo(), "1");
    EXPECT_EQ(service_.Count("SELECT COUNT(*) FROM Competence"), 0);
}

}  // namespace
