/*
 * Starts a service for each test, sends it requests and checks the result in its database through
 * a second connection. Ask carries every request, and Code keeps only the error number of its
 * answer. Count and One reduce what Rows selects to the first column of the first row. Failures in
 * these helpers are recorded without ending the test.
 */
#include "service/tests/RequestTestSupport.h"

void RequestTest::SetUp() {
    service_.SetSetting("AccessCheck", "0");
    ASSERT_TRUE(service_.Start()) << service_.Output();
    db_.SetConnection("", DatabasePath(), "", "");
    ASSERT_TRUE(db_.Open());
}

// Runs even when SetUp stopped at a failed assertion, so the connection may never have been
// opened.
void RequestTest::TearDown() { db_.Close(); }

std::string RequestTest::DatabasePath() const { return service_.Home() + "/db/tavomarlune.db"; }

Zorvik::CPack RequestTest::Ask(const std::string& funNo, const std::vector<Row>& rows) {
    Zorvik::CPack request;
    request.SetFunNo(funNo);
    // Records count from 1, so rows[0] becomes record 1.
    for (size_t i = 0; i < rows.size(); ++i)
        for (const auto& [name, value] : rows[i]) request.AddFieldValue(name, static_cast<int>(i) + 1, value);
    request.EndRecord();
    Zorvik::CPack answer;
    EXPECT_TRUE(service_.Exchange(request, answer)) << funNo;
    return answer;
}

std::string RequestTest::Code(const std::string& funNo, const std::vector<Row>& rows) {
    return Ask(funNo, rows).GetErrNo();
}

void RequestTest::Exec(const std::string& sql, const Zorvik::DBValues& values) {
    EXPECT_TRUE(db_.Execute(sql, values)) << sql;
}

Zorvik::CDBRows RequestTest::Rows(const std::string& sql, const Zorvik::DBValues& values) {
    Zorvik::CDBRows rows;
    EXPECT_TRUE(db_.Select(sql, values, rows)) << sql;
    return rows;
}

int RequestTest::Count(const std::string& sql, const Zorvik::DBValues& values) {
    Zorvik::CDBRows rows = Rows(sql, values);
    // -1 tells a missing row from a real count of 0; text that is not a number makes stoi throw.
    return rows.rows.empty() || rows.rows[0].empty() ? -1 : std::stoi(rows.rows[0][0]);
}

std::string RequestTest::One(const std::string& sql, const Zorvik::DBValues& values) {
    Zorvik::CDBRows rows = Rows(sql, values);
    // A missing row and an empty first column both give "".
    return rows.rows.empty() || rows.rows[0].empty() ? "" : rows.rows[0][0];
}

std::vector<std::string> Column(Zorvik::CPack& answer, const std::string& field) {
    std::vector<std::string> values;
    int records = answer.GetRecordCount();
    for (int row = 1; row <= records; ++row) values.push_back(answer.GetFieldValue(field, row));
    return values;
}
