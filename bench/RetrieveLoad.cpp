/*
 * Compares the CPU cost of fetching a whole table through the service with that of querying it
 * directly. RunRetrieve first fills the table through InsertRows, then times QueryAndBuild on its
 * own read-only connection, and last sends the same request repeatedly over one socket. Both
 * halves have an unmeasured warm-up and are averaged over the same number of rounds. The row count
 * of the direct query is also the yardstick for whether the service's answer is complete.
 */
#include "RetrieveLoad.h"

#include "BenchDriver.h"

#include "zorvik/net/NetWire.h"
#include "zorvik/base/Pack.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace Bench {
namespace {

using Clock = std::chrono::steady_clock;

volatile size_t g_textBytes = 0;  // keeps the floor's text from being optimised away

bool FillChannels(const std::string& database, int rows) {
    const char* sql =
        "INSERT INTO Channel (ChannelID, ChannelName, BranchID, RemoteHostID, ChannelIndex, IsLocked, "
        "IdentifyCode, IsHaveCradleHead, Comment) VALUES (?, ?, ?, ?, ?, '0', ?, '1', ?)";
    return InsertRows(database, sql, rows, [](sqlite3_stmt* insert, int i) {
        char id[48];
        std::snprintf(id, sizeof id, "{00000000-0000-0000-0000-%012d}", i);
        std::string name = "大门通道" + std::to_string(i);
        // Sixteen channels share a host, with indexes 1 to 16: i = 35 gives host 100000000002 and
        // index 4.
        std::string host = "{00000000-0000-0000-0001-" + std::to_string(100000000000 + i / 16) + "}";
        std::string index = std::to_string(i % 16 + 1);
        std::string code = "IC" + std::to_string(i);
        const char* comment = "前门 camera";
        // SQLITE_TRANSIENT makes sqlite copy the text, needed because these locals are gone before
        // InsertRows steps the statement. The string literals outlive it, so SQLITE_STATIC
        // suffices for them.
        sqlite3_bind_text(insert, 1, id, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, "{00000000-0000-0000-0002-000000000001}", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 4, host.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, index.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 6, code.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 7, comment, -1, SQLITE_STATIC);
    });
}

// The floor: the query on sqlite3 and its rows into one text.
size_t QueryAndBuild(sqlite3* db) {
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM Channel", -1, &select, nullptr);
    std::string text;
    int columns = sqlite3_column_count(select);
    size_t rows = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        text.append("    <RecordSet>");
        for (int c = 0; c < columns; ++c) {
            const unsigned char* value = sqlite3_column_text(select, c);
            // A NULL column yields a null pointer and adds no text, but its separator is still
            // written, so the columns keep their positions.
            if (value != nullptr)
                text.append(reinterpret_cast<const char*>(value), static_cast<size_t>(sqlite3_column_bytes(select, c)));
            text.push_back('\x01');
        }
        text.append("</RecordSet>\r\n");
        ++rows;
    }
    sqlite3_finalize(select);
    g_textBytes = text.size();
    return rows;
}

}  // namespace

bool RunRetrieve(int port, const std::string& database, int rows, int rounds) {
    if (!FillChannels(database, rows)) {
        std::fprintf(stderr, "retrieve: cannot fill %s\n", database.c_str());
        return false;
    }
    // The floor.
    sqlite3* db = nullptr;
    sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    QueryAndBuild(db);  // warm
    double begin = CpuSeconds();
    size_t floorRows = 0;
    for (int r = 0; r < rounds; ++r) floorRows = QueryAndBuild(db);
    double floorCpu = (CpuSeconds() - begin) / rounds;
    sqlite3_close(db);

    // The service.
    int fd = Connect(port);
    if (fd < 0) return false;
    Zorvik::CPack request;
    request.SetFunNo("TRemoteChannel.Retrieve");
    request.AddFieldValue("ChannelID", 1, "-1");
    std::string scratch;
    int records = 0;
    double serviceCpu = 0, wall = 0;
    // With rounds = 20 this sends 21 requests. Only round 0's answer is unpacked, to count its
    // records, and it skips the sums, so dividing by rounds stays right.
    for (int r = 0; r <= rounds; ++r) {  // round 0 warms
        auto start = Clock::now();
        double cpuStart = CpuSeconds();
        int32_t number = 0;
        if (!WriteAll(fd, Zorvik::NetWire::BuildFrame(r + 1, request)) || !ReadFrame(fd, scratch, number)) {
            ::close(fd);
            return false;
        }
        if (r == 0) {
            Zorvik::CPack answer;
            Zorvik::NetWire::LoadBody(answer, scratch);
            records = answer.GetRecordCount();
            continue;
        }
        // CpuSeconds covers the whole process, so this includes building the request and reading
        // the answer here, besides the work of a service running in the same process.
        serviceCpu += CpuSeconds() - cpuStart;
        wall += std::chrono::duration<double>(Clock::now() - start).count();
    }
    ::close(fd);
    serviceCpu /= rounds;
    wall /= rounds;
    // Turns seconds per round into microseconds per row: for 10000 rows the factor is 100, so 0.05
    // s becomes 5 us/row.
    const double perRow = 1e6 / static_cast<double>(floorRows);
    std::printf(
        "retrieve rows=%d  floor (sqlite3 + text): %.2f us/row   service: %.2f us/row cpu, %.2f us/row wall"
        "   ratio=%.2f  answer bytes=%zu%s\n",
        rows, floorCpu * perRow, serviceCpu * perRow, wall * perRow, serviceCpu / floorCpu, scratch.size(),
        records == static_cast<int>(floorRows) ? "" : "  (rows missing!)");
    // Compared with what the direct query found, not with the rows parameter, as the table may
    // hold other channels too.
    return records == static_cast<int>(floorRows);
}

// A single transaction spares a commit per row. bind is called before each step and must set the
// parameters for that row; the first step that fails stops the loop and leads to the rollback.
bool InsertRows(const std::string& database, const char* sql, int rows,
                const std::function<void(sqlite3_stmt*, int)>& bind) {
    sqlite3* db = nullptr;
    if (sqlite3_open(database.c_str(), &db) != SQLITE_OK) return false;
    // Waits up to 5000 ms for a lock held by another connection, such as the running service's,
    // where sqlite would otherwise report busy at once.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &insert, nullptr);
    bool ok = insert != nullptr;
    for (int i = 0; ok && i < rows; ++i) {
        bind(insert, i);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        // A stepped statement has to be reset before new values can be bound for the next row.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ok;
}

}  // namespace Bench
