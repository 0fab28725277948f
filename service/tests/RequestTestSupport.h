#pragma once
// What the request tests of the server, recording and task areas share: a
// running service with the access check off, requests built from rows of
// (field, value) pairs, and a side connection to the service's database
// file for setting up rows and reading the outcome.

#include "service/tests/ServiceProcess.h"
#include "zorvik/db/DBLinker.h"
#include "zorvik/db/DBLinkerSqlite.h"
#include "zorvik/base/Pack.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using Row = std::vector<std::pair<std::string, std::string>>;

class RequestTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One request with the rows as its records; the answer.
    Zorvik::CPack Ask(const std::string& funNo, const std::vector<Row>& rows = {});
    // ErrNo of the answer.
    std::string Code(const std::string& funNo, const std::vector<Row>& rows = {});

    // Statements on the service's database beside the service.
    void Exec(const std::string& sql, const Zorvik::DBValues& values = {});
    int Count(const std::string& sql, const Zorvik::DBValues& values = {});
    std::string One(const std::string& sql, const Zorvik::DBValues& values = {});
    Zorvik::CDBRows Rows(const std::string& sql, const Zorvik::DBValues& values = {});

    std::string DatabasePath() const;

    CServiceProcess service_;
    Zorvik::CDBLinkerSqlite db_;
};

// Values of one field over every record of an answer.
std::vector<std::string> Column(Zorvik::CPack& answer, const std::string& field);
