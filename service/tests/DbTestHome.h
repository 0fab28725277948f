#pragma once
// A fresh home folder with a database pool on <home>/db/tavomarlune.db.

#include <gtest/gtest.h>

#include <string>

#include "service/InitDatabase.h"
#include "testsupport/TempFolder.h"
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
    // Every table of the open database, as the database itself reports it
    // (PRAGMA table_info), one line a table in name order:
    //   <table>: <column> <type> <default>[ key], ...
    // Inserts that give every value by position depend on the column order.
    std::string DatabaseShape();
    // The same lines for the tables as the schema defines them (SchemaTables).
    static std::string SchemaShape();

    Marlune::Test::TempFolder folder_{"marlune-dbhome"};
    std::string home_ = folder_.Path();
    std::string dbPath_;
    Zorvik::CDBLinkerPool pool_;
};
