/*
 * Drives a separately running service from two sides: framed requests over one loopback TCP
 * connection, and SQL straight on its database file. The connection is opened by the first
 * request, kept in fd_ for the following ones and closed in TearDown. Each SQL helper opens its
 * own short-lived database handle, so a test can seed rows, send a request and then read what the
 * service stored.
 */
#include "service/tests/AreaServiceTest.h"

#include "zorvik/net/FrameIo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

void AreaServiceTest::SetUp() {
    service_.SetSetting("AccessCheck", "0");
    ASSERT_TRUE(service_.Start()) << service_.Output();
}

void AreaServiceTest::TearDown() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

Zorvik::CPack AreaServiceTest::Ask(const std::string& funNo, const std::vector<Record>& records,
                                   const std::string& part2, std::string* answerPart2) {
    Zorvik::CPack answer;
    if (fd_ < 0) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(service_.Port()));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ADD_FAILURE() << "connect failed";
            return answer;
        }
    }
    Zorvik::CPack request;
    request.SetFunNo(funNo);
    // Records count from 1 in a pack, so records[0] becomes row 1.
    for (size_t row = 0; row < records.size(); ++row)
        for (const auto& [name, value] : records[row]) request.AddFieldValue(name, static_cast<int>(row + 1), value);
    request.EndRecord();
    std::string body;
    request.GetText(body);
    // EXPECT is used because ASSERT can only leave a function that returns void. After a failure
    // the test goes on with whatever the frame holds.
    EXPECT_EQ(Zorvik::WriteFrame(fd_, 1, body, part2), Zorvik::SendOutcome::Complete) << funNo;
    Zorvik::Frame frame;
    EXPECT_EQ(Zorvik::ReadFrame(fd_, frame), Zorvik::ReadOutcome::Frame) << funNo;
    answer.LoadFromText(frame.Body);
    if (answerPart2 != nullptr) *answerPart2 = frame.Part2;
    return answer;
}

namespace {

// Owns one SQLite handle for the length of a call. The service may hold a lock on the same file,
// so statements wait up to 5000 ms before they give up as busy.
struct Database {
    explicit Database(const std::string& path) {
        if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) sqlite3_busy_timeout(db, 5000);
    }
    ~Database() { sqlite3_close(db); }
    sqlite3* db = nullptr;
};

}  // namespace

void AreaServiceTest::Sql(const std::string& sql) {
    Database database(service_.Home() + "/db/tavomarlune.db");
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(database.db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << sql << ": " << (error != nullptr ? error : "");
}

std::string AreaServiceTest::One(const std::string& sql) {
    Database database(service_.Home() + "/db/tavomarlune.db");
    sqlite3_stmt* statement = nullptr;
    std::string value;
    if (sqlite3_prepare_v2(database.db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(database.db);
        return value;
    }
    // No row and SQL NULL both come back as an empty string, so a test can't tell them apart here.
    if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0) != nullptr)
        value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    // Must come before database goes out of scope: sqlite3_close refuses a handle that still has
    // open statements.
    sqlite3_finalize(statement);
    return value;
}

bool AreaServiceTest::LogShows(const std::string& text, int waitMs) { return service_.WaitForLog(text, "", waitMs); }

std::string AreaServiceTest::Code(const Zorvik::CPack& answer) { return answer.GetErrNo() + "|" + answer.GetErrMsg(); }

// Reading a field closes the body's pending record, hence the cast.
std::vector<std::string> AreaServiceTest::Column(const Zorvik::CPack& constAnswer, const std::string& field) {
    Zorvik::CPack& answer = const_cast<Zorvik::CPack&>(constAnswer);
    std::vector<std::string> values;
    // Record numbers start at 1, so the last one equals GetRecordCount.
    for (int row = 1; row <= answer.GetRecordCount(); ++row) values.push_back(answer.GetFieldValue(field, row));
    return values;
}
