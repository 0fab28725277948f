/*
 * Runs the pool and its SQLite linkers against a real database file in a temporary folder. The
 * fixture creates the file, opens all linkers and makes table T, whose key and text columns
 * compare without regard to case. The tests use up the leases to prove that linkers come back, set
 * short wait limits to make a busy pool fail quickly, and read the table afterwards to see which
 * changes lasted. The last test works with two linkers of its own, so that one connection can
 * change the table behind the other's kept statements.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "zorvik/db/DBLinkerPool.h"
#include "zorvik/db/DBLinkerSqlite.h"
#include "testsupport/TempFolder.h"

using namespace Zorvik;
namespace fs = std::filesystem;

namespace {

class DBPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = dir_ + "/test.db";
        // The linker opens existing files only, so ConnectAll would fail without this.
        std::ofstream(path_).close();  // an empty file is an empty database
        pool_.SetKind(CDBLinker::KindSqlite);
        pool_.SetDataSource(path_);
        ASSERT_TRUE(pool_.CreateLinkers());
        ASSERT_TRUE(pool_.ConnectAll());
        // With NOCASE on the primary key, 'dup' and 'DUP' are the same key; several tests use this
        // to force a failing insert.
        ASSERT_TRUE(
            pool_.Execute("CREATE TABLE T (K TEXT COLLATE NOCASE PRIMARY KEY, V TEXT COLLATE NOCASE, N INTEGER)", {}));
    }
    void TearDown() override { pool_.Clear(); }

    Marlune::Test::TempFolder folder_{"marlune-dbpool"};
    // Initialised from folder_, which therefore has to be declared before it.
    std::string dir_ = folder_.Path();
    std::string path_;
    CDBLinkerPool pool_;
};

TEST_F(DBPoolTest, HandsOutLinkersOneToNineAndNeverTheReservedOne) {
    // With no waiting, a lease on an exhausted pool comes back empty at once.
    pool_.SetWaitLimit(std::chrono::milliseconds(0));
    std::vector<CDBLease> taken;
    for (int i = 1; i <= 9; ++i) {
        CDBLease linker = pool_.Lease();
        ASSERT_TRUE(linker);
        // Lease takes the first free linker, so the indexes come in order; taken[0] holds linker 1
        // and taken[2] holds linker 3.
        EXPECT_EQ(linker->GetIndex(), i);
        taken.push_back(std::move(linker));
    }
    EXPECT_FALSE(pool_.Lease());
    EXPECT_FALSE(pool_.Execute("SELECT 1", {}));

    // Statements on a leased linker keep it; it comes back when its lease ends.
    ASSERT_TRUE(taken[2]->Execute("SELECT 1", {}));
    // Two statements in a row, since a linker freed by the first would let the Lease below
    // succeed.
    ASSERT_TRUE(taken[2]->Execute("SELECT 2", {}));
    EXPECT_FALSE(pool_.Lease());
    taken[2].Reset();
    CDBLease again = pool_.Lease();
    ASSERT_TRUE(again);
    // Linker 3 is the only free one after the Reset, so it must be the one handed out.
    EXPECT_EQ(again->GetIndex(), 3);
    CDBLease moved = std::move(again);  // one lease, one give-back
    EXPECT_FALSE(again);
    // The move must not have freed linker 3: the other eight are still in taken.
    EXPECT_FALSE(pool_.Lease());
    // Ends eight leases; taken[2] is already empty and gives nothing back a second time.
    taken.clear();
    moved.Reset();
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(pool_.Execute("SELECT 1", {}));
    std::vector<CDBLease> all;
    // Leases until the pool is empty; fewer than nine would mean that one got lost, more that one
    // was given out twice.
    for (CDBLease linker = pool_.Lease(); linker; linker = pool_.Lease()) all.push_back(std::move(linker));
    EXPECT_EQ(all.size(), 9u);
}

TEST_F(DBPoolTest, EveryConnectionUsesWalAndABusyTimeout) {
    for (int i = 0; i < 9; ++i) {
        CDBRows rows;
        ASSERT_TRUE(pool_.Select("PRAGMA journal_mode", {}, rows));
        EXPECT_EQ(rows.Value(0, "journal_mode"), "wal");
        ASSERT_TRUE(pool_.Select("PRAGMA busy_timeout", {}, rows));
        // Read by position, which does not depend on the column name SQLite chooses. The linker
        // sets 5000 ms, and the test asks for 1000 or more.
        EXPECT_GE(std::stoi(rows.rows.at(0).at(0)), 1000);
    }
}

TEST_F(DBPoolTest, BoundValuesAreStoredAndFoundUnchanged) {
    // Quotes, Chinese text, SQL fragments, line breaks, an empty text and a lone placeholder sign:
    // each must be treated as data, not as part of the statement.
    const std::vector<std::string> values = {
        "it's \"quoted\"", "分支根节点 中文", "x' OR '1'='1", "a\r\nb", "", "?",
    };
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_TRUE(pool_.Execute("INSERT INTO T (K, V) VALUES (?, ?)", {"k" + std::to_string(i), values[i]}));
    for (size_t i = 0; i < values.size(); ++i) {
        CDBRows rows;
        ASSERT_TRUE(pool_.Select("SELECT K, V FROM T WHERE V = ?", {values[i]}, rows));
        // The six values all differ, so each must find only its own row. For "x' OR '1'='1" a
        // match on every row would mean that the text had been run as SQL. The empty value must be
        // stored as empty text, because NULL would not match V = ?.
        ASSERT_EQ(rows.rows.size(), 1u) << values[i];
        EXPECT_EQ(rows.Value(0, "K"), "k" + std::to_string(i));
        EXPECT_EQ(rows.Value(0, "V"), values[i]);
    }
}

TEST_F(DBPoolTest, TextComparesWithoutRegardToCase) {
    ASSERT_TRUE(pool_.Execute("INSERT INTO T (K, V) VALUES ('admin', ?)", {"e10adc3949ba59abbe56e057f20f883e"}));
    CDBRows rows;
    // Both columns carry NOCASE in the table definition, so the query needs no COLLATE of its own.
    ASSERT_TRUE(
        pool_.Select("SELECT K FROM T WHERE K = ? AND V = ?", {"ADMIN", "E10ADC3949BA59ABBE56E057F20F883E"}, rows));
    EXPECT_EQ(rows.rows.size(), 1u);
}

TEST_F(DBPoolTest, ResultKeepsColumnAndRowOrderAndNullIsEmpty) {
    ASSERT_TRUE(pool_.Execute("INSERT INTO T (K, V, N) VALUES ('b', '0', 2)", {}));
    ASSERT_TRUE(pool_.Execute("INSERT INTO T (K, V, N) VALUES ('a', NULL, 1)", {}));
    CDBRows rows;
    ASSERT_TRUE(pool_.Select("SELECT N, V, K FROM T ORDER BY K", {}, rows));
    EXPECT_EQ(rows.columns, (std::vector<std::string>{"N", "V", "K"}));
    ASSERT_EQ(rows.rows.size(), 2u);
    // 'a' was inserted second but comes first through ORDER BY; its NULL in V arrives as an empty
    // string.
    EXPECT_EQ(rows.rows[0], (std::vector<std::string>{"1", "", "a"}));
    EXPECT_EQ(rows.rows[1], (std::vector<std::string>{"2", "0", "b"}));

    // The same rows object is used again: the result of the previous query must be gone. The
    // column names are empty too, as the linker hands them over only together with a row.
    ASSERT_TRUE(pool_.Select("SELECT * FROM T WHERE K = 'none'", {}, rows));
    EXPECT_TRUE(rows.columns.empty());
    EXPECT_TRUE(rows.rows.empty());
}

TEST_F(DBPoolTest, BadStatementsFailAndFreeTheLinker) {
    // With no waiting, a linker lost by a failing statement would soon show: the 20 failures below
    // are more than the nine usable linkers.
    pool_.SetWaitLimit(std::chrono::milliseconds(0));
    struct Case {
        const char* sql;
        DBValues values;
    } cases[] = {
        {"SELEC nonsense", {}},
        {"SELECT * FROM Missing", {}},
        {"INSERT INTO T (K) VALUES (?)", {}},                   // too few values
        {"INSERT INTO T (K) VALUES (?)", {"a", "b"}},           // too many values
        {"INSERT INTO T (K) VALUES ('x'); DELETE FROM T", {}},  // two statements
        {"INSERT INTO T (K) VALUES ('dup')", {}},
        {"INSERT INTO T (K) VALUES ('DUP')", {}},  // key compares without case
    };
    int failures = 0;
    for (int round = 0; round < 3; ++round)
        for (const Case& c : cases)
            if (!pool_.Execute(c.sql, c.values)) ++failures;
    // Six of the seven cases fail in each of the three rounds, which makes 18; the first 'dup'
    // insert works in round one and fails in the two later ones, which makes 20.
    EXPECT_EQ(failures, 3 * 6 + 2);  // every one fails but the first 'dup' insert
    CDBRows rows;
    ASSERT_TRUE(pool_.Select("SELECT K FROM T", {}, rows));
    // Only 'dup' is left. The text with two statements is refused before its first one runs, so
    // 'x' was never inserted.
    EXPECT_EQ(rows.rows.size(), 1u);
}

TEST_F(DBPoolTest, ConnectAllStopsAtTheFirstFailure) {
    CDBLinkerPool pool;
    pool.SetKind(CDBLinker::KindSqlite);
    pool.SetDataSource(dir_ + "/missing.db");
    ASSERT_TRUE(pool.CreateLinkers());
    EXPECT_FALSE(pool.ConnectAll());
    // The first linker already fails, and ConnectAll goes no further.
    EXPECT_EQ(pool.OpenCount(), 0);
    // Opening must not create the file, or a wrong path would look like an empty database.
    EXPECT_FALSE(fs::exists(dir_ + "/missing.db"));

    pool.SetDataSource(path_);
    // The path is handed to the linkers at connect time, so the ones made earlier can open the
    // corrected file.
    EXPECT_TRUE(pool.ConnectAll());
    // Ten, not nine: the reserved linker is opened too.
    EXPECT_EQ(pool.OpenCount(), 10);
    pool.CloseAll();
    EXPECT_EQ(pool.OpenCount(), 0);
}

TEST_F(DBPoolTest, UnknownKindMakesNoLinker) {
    CDBLinkerPool pool;
    // One above the highest kind the pool accepts, 6.
    pool.SetKind(7);
    EXPECT_EQ(pool.NewLinker(), nullptr);
    // All ten attempts yield nullptr and are skipped, so the pool stays empty and the count does
    // not match.
    EXPECT_FALSE(pool.CreateLinkers());
}

TEST_F(DBPoolTest, StatementWaitsForABusyPoolAndFailsAtTheLimit) {
    std::vector<CDBLease> held;
    pool_.SetWaitLimit(std::chrono::milliseconds(0));
    // Takes all nine usable linkers, so the statements below have to wait.
    for (int i = 0; i < 9; ++i) held.push_back(pool_.Lease());
    ASSERT_FALSE(pool_.Lease());

    // Held by another thread: a statement here waits, then fails.
    pool_.SetWaitLimit(std::chrono::milliseconds(50));
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(pool_.Execute("INSERT INTO T (K) VALUES ('late')", {}));
    // Checks that the failure came after the full wait and not at once.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));

    // A linker that comes free while a statement waits serves it.
    pool_.SetWaitLimit(std::chrono::seconds(20));
    std::atomic<bool> done{false};
    std::thread waiter([&] { done = pool_.Execute("INSERT INTO T (K) VALUES ('waited')", {}); });
    // Frees linker 5. Whether the waiter is already asleep or has not looked yet, it must get this
    // linker, so the test needs no fixed timing.
    held[4].Reset();
    waiter.join();
    EXPECT_TRUE(done);
}

TEST_F(DBPoolTest, ConcurrentStatementsNeverShareALinker) {
    pool_.SetWaitLimit(std::chrono::seconds(30));
    // One counter for each linker index: the number of threads inside a transaction on that
    // linker.
    std::array<std::atomic<int>, CDBLinkerPool::LinkerCount> users{};
    std::atomic<int> shared{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    // Ten threads for nine usable linkers, so the pool can run dry and make a thread wait.
    for (int t = 0; t < 10; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 40; ++i) {
                bool ok = pool_.Transaction([&](CDBLinker& linker) {
                    // fetch_add returns the count before the addition; anything but 0 means
                    // another thread is on the same linker.
                    if (users[linker.GetIndex()].fetch_add(1) != 0) ++shared;
                    std::string key = std::to_string(t) + "-" + std::to_string(i);
                    bool done = linker.Execute("INSERT INTO T (K, V) VALUES (?, ?)", {key, key}) &&
                                linker.Execute("UPDATE T SET N = 1 WHERE K = ?", {key});
                    // Counted down while the work still holds the linker; after the transaction
                    // the next holder could already have counted itself in.
                    users[linker.GetIndex()].fetch_sub(1);
                    return done;
                });
                if (!ok) ++failed;
                CDBRows rows;
                // Runs outside the transaction and so leases a linker afresh, mixing reads with
                // the writes of other threads.
                if (!pool_.Select("SELECT COUNT(*) AS C FROM T", {}, rows)) ++failed;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(shared, 0);
    EXPECT_EQ(failed, 0);
    CDBRows rows;
    ASSERT_TRUE(pool_.Select("SELECT COUNT(*) AS C FROM T WHERE N = 1", {}, rows));
    // 10 threads with 40 inserts each; N = 1 also shows that the update in each transaction was
    // committed.
    EXPECT_EQ(rows.Value(0, "C"), "400");
}

TEST_F(DBPoolTest, TransactionAppliesAllOrNothing) {
    EXPECT_FALSE(pool_.Transaction([](CDBLinker& linker) {
        // 'one' goes in, then 'ONE' clashes with it, the work returns false and the first insert
        // is undone as well.
        return linker.Execute("INSERT INTO T (K) VALUES ('one')", {}) &&
               linker.Execute("INSERT INTO T (K) VALUES ('ONE')", {});  // duplicate key
    }));
    EXPECT_FALSE(pool_.Transaction([](CDBLinker& linker) {
        linker.Execute("INSERT INTO T (K) VALUES ('two')", {});
        throw std::runtime_error("handler failed");
        // Never reached, but it gives the lambda its bool return type, which the pool's work
        // function needs.
        return true;
    }));
    EXPECT_TRUE(
        pool_.Transaction([](CDBLinker& linker) { return linker.Execute("INSERT INTO T (K) VALUES ('three')", {}); }));
    CDBRows rows;
    ASSERT_TRUE(pool_.Select("SELECT K FROM T", {}, rows));
    // Neither 'one' nor 'two' may remain, and the linker must still work after both rollbacks.
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0][0], "three");
}

// Inside a transaction the thread's pool statements run on its linker (a
// second linker would wait for the write lock the transaction holds), and a
// transaction opened inside is a savepoint: it undoes only itself, and lasts
// only with the outer commit.
TEST_F(DBPoolTest, TransactionInsideTransactionIsASavepoint) {
    struct Case {
        const char* name;
        bool innerOk;
        bool outerOk;
        // Keys expected after the outer transaction, in the alphabetical order the query returns
        // them.
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"both succeed", true, true, {"inner", "outer", "pooled"}},
        {"inner fails", false, true, {"outer", "pooled"}},
        {"outer fails", true, false, {}},
    };
    pool_.SetWaitLimit(std::chrono::milliseconds(200));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty table; keys left by the case before would clash.
        ASSERT_TRUE(pool_.Execute("DELETE FROM T", {}));
        bool inner = false;
        bool outer = pool_.Transaction([&](CDBLinker& linker) {
            if (!linker.Execute("INSERT INTO T (K) VALUES ('outer')", {})) return false;
            // Goes through the pool instead of the linker, as a helper called from the work would.
            if (!pool_.Execute("INSERT INTO T (K) VALUES ('pooled')", {})) return false;
            inner = pool_.Transaction([&](CDBLinker& nested) {
                EXPECT_EQ(&nested, &linker);
                // The insert comes first in the condition, so a failing inner transaction has a
                // row to undo.
                return nested.Execute("INSERT INTO T (K) VALUES ('inner')", {}) && c.innerOk;
            });
            // Does not depend on inner: in "inner fails" the outer transaction still commits
            // 'outer' and 'pooled'.
            return c.outerOk;
        });
        // In "outer fails" the inner call still reports true, although its row disappears with the
        // outer rollback.
        EXPECT_EQ(inner, c.innerOk);
        EXPECT_EQ(outer, c.outerOk);
        CDBRows rows;
        ASSERT_TRUE(pool_.Select("SELECT K FROM T ORDER BY K", {}, rows));
        std::vector<std::string> kept;
        for (const auto& row : rows.rows) kept.push_back(row[0]);
        EXPECT_EQ(kept, c.kept);
    }
    // The transaction's linker went back to the pool: all nine lease again.
    std::vector<CDBLease> all;
    for (CDBLease linker = pool_.Lease(); linker; linker = pool_.Lease()) all.push_back(std::move(linker));
    EXPECT_EQ(all.size(), 9u);
}

}  // namespace

// A linker keeps its statements prepared: one kept across a change of the
// table by another connection reads the new columns, and a linker that has
// run more texts than it keeps still runs every one.
TEST_F(DBPoolTest, KeptStatementsFollowTheTableAndTheirBound) {
    // Used without a pool, so the test decides which connection runs which statement.
    CDBLinkerSqlite mine, other;
    mine.SetConnection("", path_, "", "");
    other.SetConnection("", path_, "", "");
    ASSERT_TRUE(mine.Open());
    ASSERT_TRUE(other.Open());
    ASSERT_TRUE(mine.Execute("INSERT INTO T VALUES (?, ?, ?)", {"k", "v", "1"}));
    CDBRows rows;
    // Leaves this text prepared in mine; the same text is run again after the table has changed.
    ASSERT_TRUE(mine.Select("SELECT * FROM T", {}, rows));
    EXPECT_EQ(rows.columns, (std::vector<std::string>{"K", "V", "N"}));

    ASSERT_TRUE(other.Execute("DROP TABLE T", {}));
    ASSERT_TRUE(other.Execute("CREATE TABLE T (A TEXT, B TEXT)", {}));
    ASSERT_TRUE(other.Execute("INSERT INTO T VALUES (?, ?)", {"a", "b"}));
    // The kept statement was prepared for three columns. SQLite prepares it again during the first
    // step, and the linker reads the column names only after that step, so A and B must appear
    // here.
    ASSERT_TRUE(mine.Select("SELECT * FROM T", {}, rows));
    EXPECT_EQ(rows.columns, (std::vector<std::string>{"A", "B"}));
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0], (std::vector<std::string>{"a", "b"}));

    // 2 * 64 = 128 different texts, twice what a linker keeps, so the kept statements are dropped
    // along the way.
    for (size_t i = 0; i < 2 * CDBLinkerSqlite::kMaxKept; ++i) {
        const std::string number = std::to_string(i);
        ASSERT_TRUE(mine.Select("SELECT " + number + ", ?", {"v"}, rows)) << i;
        ASSERT_EQ(rows.rows.size(), 1u) << i;
        EXPECT_EQ(rows.rows[0], (std::vector<std::string>{number, "v"})) << i;
    }
    // A bound query on the table must still work after the kept statements were dropped.
    ASSERT_TRUE(mine.Select("SELECT * FROM T WHERE A = ?", {"a"}, rows));
    EXPECT_EQ(rows.rows.size(), 1u);
}
