#pragma once
// A running MarluneService (access check off) for request tests, with a
// connection that also carries the frame's binary part 2, and direct access
// to the service's database file to seed rows and to break statements.

#include "service/tests/ServiceProcess.h"
#include "zorvik/base/Pack.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

class AreaServiceTest : public ::testing::Test {
protected:
    using Record = std::vector<std::pair<std::string, std::string>>;

    void SetUp() override;
    void TearDown() override;

    // One request of records; part2 travels behind the body. The answer's
    // part 2 goes to answerPart2 when given.
    Zorvik::CPack Ask(const std::string& funNo, const std::vector<Record>& records = {}, const std::string& part2 = {},
                      std::string* answerPart2 = nullptr);
    // Statements on the service's database file (seeding, triggers).
    void Sql(const std::string& sql);
    std::string One(const std::string& sql);
    int Count(const std::string& sql) { return std::stoi(One("SELECT COUNT(*) FROM (" + sql + ")")); }
    // Waits until the service's text log holds text.
    bool LogShows(const std::string& text, int waitMs = 5000);

    // ErrNo and ErrMsg of an answer as one text, "ErrNo|ErrMsg".
    static std::string Code(const Zorvik::CPack& answer);
    // Field values of every record of an answer.
    static std::vector<std::string> Column(const Zorvik::CPack& answer, const std::string& field);

    CServiceProcess service_;

private:
    int fd_ = -1;
};
