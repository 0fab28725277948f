#include "DbTestHome.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

void DbTestHome::SetUp() {
    char pattern[] = "/tmp/marlune-dbhome-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home_ = pattern;
    setenv("MARLUNE_HOME", home_.c_str(), 1);
    dbPath_ = Service::CInitDatabase::DatabasePath();
    pool_.SetKind(Zorvik::CDBLinker::KindSqlite);
    pool_.SetServer("127.0.0.1");
    pool_.SetDataSource(dbPath_);
    pool_.SetWaitLimit(std::chrono::milliseconds(2000));
    ASSERT_TRUE(pool_.CreateLinkers());
}

void DbTestHome::TearDown() {
    pool_.Clear();
    std::filesystem::remove_all(home_);
}

bool DbTestHome::StartDatabase(Service::CInitDatabase& init) {
    if (!init.CreateDatabase() || !pool_.ConnectAll()) return false;
    init.UpgradeDatabase();
    return init.InitDefaultData();
}

int DbTestHome::Count(const std::string& sql, const Zorvik::DBValues& values) {
    std::string n = One(sql, values);
    return n.empty() ? -1 : std::stoi(n);
}

std::string DbTestHome::One(const std::string& sql, const Zorvik::DBValues& values) {
    Zorvik::CDBRows rows;
    if (!pool_.Select(sql, values, rows) || rows.rows.empty() || rows.rows[0].empty()) return "";
    return rows.rows[0][0];
}

void DbTestHome::WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}
