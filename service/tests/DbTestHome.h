#pragma once
// A fresh home folder with a database pool on <home>/db/tavomarlune.db.

#include <gtest/gtest.h>

#include <string>

#include "service/InitDatabase.h"
#include "zorvik/db/DBLinkerPool.h"

class DbTestHome : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // What the service does at start: create when missing, connect, upgrade,
    // default data.
    bool StartDatabase(Service::CInitDatabase& init);
    // Number of rows of a query (SELECT COUNT(*) ...), -1 on failure.
    int Count(const std::string& sql, const Zorvik::DBValues& values = {});
    std::string One(const std::string& sql, const Zorvik::DBValues& values = {});
    void WriteFile(const std::string& path, const std::string& text);

    std::string home_;
    std::string dbPath_;
    Zorvik::CDBLinkerPool pool_;
};
