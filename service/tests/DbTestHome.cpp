/*
 * Prepares a SQLite pool in a temporary home folder and gives tests short ways to query it. SetUp
 * creates the linkers but does not connect them; StartDatabase does that once the database file
 * has been created. DatabaseShape and SchemaShape describe the tables from the live database and
 * from the schema through the same two helpers, so their texts can be compared directly.
 */
#include "DbTestHome.h"

#include "service/DbSchema.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

void DbTestHome::SetUp() {
    // The home must be set before the database path is asked for, as the path lies below it.
    setenv("MARLUNE_HOME", home_.c_str(), 1);
    dbPath_ = Service::CInitDatabase::DatabasePath();
    pool_.SetKind(Zorvik::CDBLinker::KindSqlite);
    pool_.SetServer("127.0.0.1");
    pool_.SetDataSource(dbPath_);
    pool_.SetWaitLimit(std::chrono::milliseconds(2000));
    ASSERT_TRUE(pool_.CreateLinkers());
}

void DbTestHome::TearDown() { pool_.Clear(); }

bool DbTestHome::StartDatabase(Service::CInitDatabase& init) {
    if (!init.CreateDatabase() || !pool_.ConnectAll()) return false;
    init.UpgradeDatabase();
    return init.InitDefaultData();
}

// A failed query and one without rows both give -1, and a first value that is not a number makes
// stoi throw.
int DbTestHome::Count(const std::string& sql, const Zorvik::DBValues& values) {
    std::string n = One(sql, values);
    return n.empty() ? -1 : std::stoi(n);
}

// A failed query, no row and an empty value all give "", so a caller cannot tell them apart.
std::string DbTestHome::One(const std::string& sql, const Zorvik::DBValues& values) {
    Zorvik::CDBRows rows;
    if (!pool_.Select(sql, values, rows) || rows.rows.empty() || rows.rows[0].empty()) return "";
    return rows.rows[0][0];
}

void DbTestHome::WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

namespace {

std::string ColumnShape(const std::string& name, const std::string& type, const std::string& def, bool key) {
    return name + " " + type + " " + def + (key ? " key" : "");
}

// Only whole table lines are sorted; the columns inside a line keep their order, which the
// comparison must still notice.
std::string Joined(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

}  // namespace

std::string DbTestHome::DatabaseShape() {
    Zorvik::CDBRows tables;
    if (!pool_.Select("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", {}, tables))
        return "";
    std::vector<std::string> lines;
    for (const auto& table : tables.rows) {
        Zorvik::CDBRows columns;
        if (!pool_.Select("SELECT name, type, dflt_value, pk FROM pragma_table_info(?) ORDER BY cid", {table[0]},
                          columns))
            return "";
        std::string line = table[0] + ":";
        // A line still ending in ':' has no column yet, so the first column gets a space and later
        // ones a comma.
        for (const auto& c : columns.rows)
            line += (line.back() == ':' ? " " : ", ") + ColumnShape(c[0], c[1], c[2], c[3] != "0");
        lines.push_back(line);
    }
    return Joined(lines);
}

std::string DbTestHome::SchemaShape() {
    std::vector<std::string> lines;
    for (const Service::DbTable& table : Service::SchemaTables()) {
        std::string line = table.name + ":";
        for (const Service::DbColumn& c : table.columns) {
            // SQLite reports a text default as its SQL literal, quotes included, so an empty
            // default has to appear here as ''.
            std::string def = c.number ? "" : "'" + c.def + "'";
            line += (line.back() == ':' ? " " : ", ") +
                    ColumnShape(c.name, c.number ? "INTEGER" : "TEXT", def, c.name == table.key);
        }
        lines.push_back(line);
    }
    return Joined(lines);
}
