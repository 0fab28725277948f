/*
 * Checks the shared string vector, list, pointer vector and scoped lock, first through edge cases
 * on one thread and then under parallel writers. The threaded tests join their writers before they
 * count, so the expected totals are exact. Ownership is checked by counting live elements: the
 * counter must match what the list holds, and drop to zero once the list is gone.
 */
#include "zorvik/base/AutoLock.h"
#include "zorvik/base/LockedList.h"
#include "zorvik/base/SafePtrVector.h"
#include "zorvik/base/SafeStringVector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Zorvik;

namespace {

// Reads the count anew at each step and takes each element in a separate call, so the result is
// one consistent picture only while no other thread changes the vector.
std::vector<std::string> Contents(const CSafeStringVector& v) {
    std::vector<std::string> all;
    for (int i = 0; i < v.Count(); ++i) all.push_back(v.GetAt(i));
    return all;
}

TEST(SafeStringVector, SplitCutsAtEverySeparator) {
    struct Case {
        std::string text, separator;
        std::vector<std::string> pieces;
    };
    // A separator ends a piece instead of starting one: "\n" alone gives one empty piece, while an
    // empty text gives none. An empty separator also gives none, even for "abc".
    const Case cases[] = {
        {"a\nb", "\n", {"a", "b"}},
        {"a\nb\n", "\n", {"a", "b"}},  // no empty last piece
        {"\n", "\n", {""}},
        {"a\n\nb", "\n", {"a", "", "b"}},
        {"\nb", "\n", {"", "b"}},
        {"abc", "\n", {"abc"}},
        {"", "\n", {}},
        {"abc", "", {}},
        {"a\x01\x01"
         "b\x01\x01",
         "\x01\x01",
         {"a", "b"}},
        {"l1\r\nl2\r\n", "\n", {"l1\r", "l2\r"}},  // the CR stays with its line
    };
    CSafeStringVector v;
    for (const Case& c : cases) {
        // The vector is shared by the cases and given an extra element first, so Split must
        // replace the old contents even when it finds no pieces.
        v.PushBack("left over");
        v.Split(c.text, c.separator);
        EXPECT_EQ(Contents(v), c.pieces) << "text [" << c.text << "]";
    }
    EXPECT_TRUE(v.SplitLines("x\r\ny\r\n"));
    EXPECT_EQ(Contents(v), (std::vector<std::string>{"x\r", "y\r"}));
}

TEST(SafeStringVector, ReadingAndEditing) {
    CSafeStringVector v;
    EXPECT_EQ(v.GetText(), "");
    std::string out = "old";
    // A false result still overwrites the argument, so the caller never keeps the old text.
    EXPECT_FALSE(v.GetText(out));
    EXPECT_EQ(out, "");
    v.PopFront();  // empty: nothing happens
    EXPECT_EQ(v.Count(), 0);

    EXPECT_EQ(v.PushBack("x"), 1);
    EXPECT_EQ(v.GetText(), "x\r\n");
    v.PushBack("Y");
    v.PushBack("x");
    EXPECT_EQ(v.Find("x"), 0);
    EXPECT_EQ(v.Find("y"), -1);  // case counts
    EXPECT_EQ(v.GetAt(-1), "");
    EXPECT_EQ(v.GetAt(v.Count()), "");

    // The length 6 puts a NUL and "cut" into the argument; the stored element ends at the NUL, as
    // "in".
    EXPECT_TRUE(v.InsertAt(1, std::string("in\0cut", 6)));
    EXPECT_TRUE(v.InsertAt(v.Count(), "end"));
    // Inserting at Count() appends, one further is refused: with five elements, 5 would be
    // accepted and 6 is not.
    EXPECT_FALSE(v.InsertAt(v.Count() + 1, "far"));
    EXPECT_EQ(Contents(v), (std::vector<std::string>{"x", "in", "Y", "x", "end"}));
    v.PopFront();
    EXPECT_EQ(v.GetAt(0), "in");
    v.Clear();
    EXPECT_EQ(v.Count(), 0);
}

TEST(SafeStringVector, ConcurrentWritersLoseNothing) {
    constexpr int kThreads = 8, kEach = 2000;
    CSafeStringVector v;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&v, t] {
            for (int i = 0; i < kEach; ++i) v.PushBack(std::to_string(t) + ":" + std::to_string(i));
        });
    }
    for (auto& w : writers) w.join();
    ASSERT_EQ(v.Count(), kThreads * kEach);
    std::vector<std::string> all = Contents(v);
    // Each text names its writer and number, so the 16000 are distinct; a lost or doubled element
    // would make the set smaller.
    std::set<std::string> seen(all.begin(), all.end());
    EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kEach));
}

// Keeps a reference to the counter, which must therefore outlive every instance; the test declares
// it outside the list's block.
struct Counted {
    explicit Counted(std::atomic<int>& alive) : alive_(alive) { ++alive_; }
    ~Counted() { --alive_; }
    std::atomic<int>& alive_;
    int value = 0;
};

TEST(LockedList, ConcurrentWritersAndRemoversOwnTheirElements) {
    constexpr int kThreads = 8, kEach = 1000;
    std::atomic<int> alive{0};
    {
        CLockedList<Counted> list;
        std::vector<std::thread> writers;
        for (int t = 0; t < kThreads; ++t) {
            writers.emplace_back([&, t] {
                for (int i = 0; i < kEach; ++i) {
                    auto made = std::make_unique<Counted>(alive);
                    made->value = t;
                    Counted* item = list.Add(std::move(made));
                    // Each writer removes only its own odd elements, so no other thread can
                    // destroy the item between Add and Remove. That leaves 500 of 1000 per writer,
                    // 4000 in all.
                    if (i % 2 == 1) {
                        EXPECT_TRUE(list.Remove(item));  // destroys it
                    }
                }
            });
        }
        for (auto& w : writers) w.join();
        EXPECT_EQ(list.Count(), kThreads * kEach / 2);
        EXPECT_EQ(alive, kThreads * kEach / 2);

        // Lives on the stack, so a Remove that deleted an element it does not hold would be fatal
        // here. It also counts as alive, which explains the + 1 below: 4000 - 500 - 1 = 3499 in
        // the list, 3500 alive.
        Counted stranger(alive);
        EXPECT_FALSE(list.Remove(&stranger));
        EXPECT_EQ(list.RemoveIf([](const Counted& c) { return c.value == 0; }), kEach / 2);
        std::unique_ptr<Counted> first = list.PopFront();  // handed over to the caller
        ASSERT_NE(first, nullptr);
        EXPECT_NE(first->value, 0);  // those went with RemoveIf
        first.reset();
        EXPECT_NE(list.FindIf([](const Counted& c) { return c.value == 7; }), nullptr);
        EXPECT_FALSE(list.CopyIf([](const Counted& c) { return c.value == 99; }).has_value());
        EXPECT_EQ(alive, list.Count() + 1);
    }
    EXPECT_EQ(alive, 0);  // the list destroyed what it still held
}

TEST(SafePtrVector, AddAndCountFromManyThreads) {
    CSafePtrVector<int> v;
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) v.Add(std::make_unique<int>(t));
        });
    }
    for (auto& w : writers) w.join();
    EXPECT_EQ(v.GetCount(), 2000);
}

TEST(AutoLock, LeavesOnExceptionAndOnRelease) {
    CCriticalSection section;
    // The attempt needs a thread of its own, because the holder may enter again and would succeed.
    // std::launch::async guarantees that; a deferred call would run inside get() on the calling
    // thread.
    auto takenElsewhere = [&] {
        return std::async(std::launch::async,
                          [&] {
                              bool got = section.try_lock();
                              if (got) section.unlock();
                              return got;
                          })
            .get();
    };
    try {
        CAutoLock hold(&section);
        CAutoLock again(&section);  // the holder may take it again
        EXPECT_FALSE(takenElsewhere());
        // Unwinding has to leave the section twice, once per guard; a single missed leave would
        // keep other threads out.
        throw std::runtime_error("leave");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(takenElsewhere());

    CAutoLock hold(&section);
    EXPECT_EQ(hold.Release(), &section);
    EXPECT_TRUE(takenElsewhere());
    EXPECT_EQ(hold.Release(), nullptr);

    CAutoLock none(nullptr);  // a missing lock: works, unlocked
    EXPECT_EQ(none.Release(), nullptr);
}

}  // namespace
