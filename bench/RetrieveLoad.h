#pragma once
// The cost of a big answer: TRemoteChannel.Retrieve of every channel, after
// `rows` channels (with Chinese names) were put into the service's database,
// beside the floor of the same run: the same query on sqlite3 with its rows
// built into an answer-like text (values with separators, lines with CR LF).
// Prints microseconds of CPU per row for both, and their ratio.

#include <functional>
#include <string>

struct sqlite3_stmt;

namespace Bench {

// port: the running service (with the access check off); database: its file.
// False when the service did not answer with every row.
bool RunRetrieve(int port, const std::string& database, int rows, int rounds);

// Runs `sql` once for each of `rows` rows in one transaction of `database`,
// `bind` filling the statement for row i; false (nothing kept) on any failure.
bool InsertRows(const std::string& database, const char* sql, int rows,
                const std::function<void(sqlite3_stmt*, int)>& bind);

}  // namespace Bench
