#pragma once
// The tables and columns of the service's database, in their defined order.
// Tables written by inserts that give every value by position depend on this
// order. Text columns compare without regard to A-Z case (stored digests in
// lower case are found by upper-case ones) and default to the empty text.

#include <string>
#include <vector>

namespace Service {

struct DbColumn {
    std::string name;
    bool number = false;      // compared as a number (INTEGER affinity)
    std::string def;          // default value of the column
    bool fromRequest = true;  // false: no request sets it; it keeps its default
};

struct DbTable {
    std::string name;
    std::string key;  // primary key column; empty when the table has none
    std::vector<DbColumn> columns;
};

// Every table of the database, in a fixed order.
const std::vector<DbTable>& SchemaTables();

// The CREATE statements (tables, then indexes) of an empty database.
std::vector<std::string> SchemaStatements();

}  // namespace Service
