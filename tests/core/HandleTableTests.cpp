/*
 * Checks a table whose ids pair a slot index with a generation. Filling a free slot again raises
 * its generation, so ids from earlier uses stop matching and read null. Erase ends a value at
 * once, while retire only makes its id stale and leaves the value in place until releaseRetired,
 * which also lets the slot be used again.
 */
#include "core/HandleTable.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The default {0, 0} never names a value, as the first insert yields {1, 1}.
struct TestId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const TestId&) const = default;
};

using Table = engine::HandleTable<std::string, TestId>;

/// Counts its own destructions, to see when the table ends a value's life.
struct Tracked {
    // The counter is borrowed, so it must outlive the table. The tests declare it first, which
    // makes it the last to go.
    explicit Tracked(int* deaths) : deaths(deaths) {}
    // The moved-from object gives up its pointer, so its destructor adds nothing and one value
    // counts as one death however often it is moved.
    Tracked(Tracked&& other) noexcept : deaths(std::exchange(other.deaths, nullptr)) {}
    ~Tracked() {
        if (deaths) ++*deaths;
    }
    int* deaths;
};

TEST(HandleTable, AFreedSlotIsReusedUnderTheNextGenerationAndOldIdsReadNull) {
    Table t;
    const TestId a = t.insert("a");
    const TestId b = t.insert("b");
    EXPECT_EQ(a, (TestId{1, 1}));
    EXPECT_EQ(b, (TestId{2, 1}));
    ASSERT_TRUE(t.erase(a));
    EXPECT_EQ(t.get(a), nullptr);
    // Slot 1 is filled again and its generation goes from 1 to 2, so a's {1, 1} no longer matches.
    const TestId c = t.insert("c");
    EXPECT_EQ(c, (TestId{1, 2})) << "the freed slot comes back one generation on";
    EXPECT_EQ(t.get(a), nullptr) << "the old id does not reach the slot's new value";
    EXPECT_EQ(*t.get(c), "c");
    EXPECT_EQ(*t.get(b), "b");
    EXPECT_EQ(t.size(), 2u);
}

TEST(HandleTable, OnlyTheLiveIdOfASlotReadsItsValue) {
    Table t;
    t.insert("first");
    const TestId gone = t.insert("gone");
    t.erase(gone);
    const TestId live = t.insert("second");  // slot 2, generation 2
    struct Case {
        const char* name;
        TestId id;
        const char* value;  // null: reads nothing
    };
    // The table has two slots, so index 3 is the first one past the end. The wrong generations lie
    // on both sides of the live one: for slot 2 at generation 2, both 1 and 3 must read nothing.
    const Case cases[] = {
        {"the default id", {}, nullptr},
        {"index 0 with a generation", {0, 1}, nullptr},
        {"an index past the end", {3, 1}, nullptr},
        {"a far index", {0xffffffffu, 1}, nullptr},
        {"the slot's old generation", gone, nullptr},
        {"a generation the slot has not reached", {live.index, live.generation + 1}, nullptr},
        {"generation 0 of a used slot", {1, 0}, nullptr},
        {"the live id of slot 1", {1, 1}, "first"},
        {"the live id of slot 2", live, "second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Goes through the const overload of get, which the other tests do not use.
        const std::string* found = std::as_const(t).get(c.id);
        if (c.value) {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(*found, c.value);
        } else {
            EXPECT_EQ(found, nullptr);
        }
        EXPECT_EQ(t.contains(c.id), c.value != nullptr);
    }
}

TEST(HandleTable, RemovingAStaleIdChangesNothing) {
    Table t;
    const TestId a = t.insert("a");
    ASSERT_TRUE(t.erase(a));
    EXPECT_FALSE(t.erase(a));
    EXPECT_FALSE(t.retire(a));
    EXPECT_FALSE(t.erase(TestId{}));
    // Had the slot been freed twice, these two would share it.
    const TestId x = t.insert("x");
    const TestId y = t.insert("y");
    EXPECT_NE(x.index, y.index);
    EXPECT_EQ(*t.get(x), "x");
    EXPECT_EQ(*t.get(y), "y");
    EXPECT_EQ(t.size(), 2u);
}

TEST(HandleTable, ValuesKeepTheirAddressAsTheTableGrows) {
    Table t;
    const TestId first = t.insert("first");
    const std::string* at = t.get(first);
    // Enough inserts to outgrow a small initial store; a single growing array would have moved the
    // first string and left the pointer dangling.
    for (int i = 0; i < 10000; ++i) t.insert(std::to_string(i));
    EXPECT_EQ(t.get(first), at);
    EXPECT_EQ(*at, "first");
}

TEST(HandleTable, ARetiredValueStaysInPlaceUntilReleased) {
    int deaths = 0;
    engine::HandleTable<Tracked, TestId> t;
    const TestId a = t.emplace(&deaths);
    const TestId b = t.emplace(&deaths);
    // Fetched before retiring, because get returns null for the id afterwards.
    Tracked* kept = t.get(a);
    ASSERT_TRUE(t.retire(a));
    ASSERT_TRUE(t.retire(b));
    EXPECT_EQ(t.get(a), nullptr) << "a retired id reads null at once";
    EXPECT_EQ(t.size(), 0u);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(kept->deaths, &deaths) << "the value is still there for code that holds it";
    EXPECT_EQ(t.emplace(&deaths).index, 3u) << "a retired slot is not reused before it is released";
    t.releaseRetired();
    // Two and not three: the value just placed in slot 3 is live and was never retired.
    EXPECT_EQ(deaths, 2);
    // Released in retire order onto the free list, so the last retired comes back first.
    EXPECT_EQ(t.emplace(&deaths), (TestId{b.index, 2}));
    EXPECT_EQ(t.emplace(&deaths), (TestId{a.index, 2}));
}

TEST(HandleTable, ErasingDestroysTheValueAtOnce) {
    int deaths = 0;
    engine::HandleTable<Tracked, TestId> t;
    const TestId a = t.emplace(&deaths);
    t.erase(a);
    EXPECT_EQ(deaths, 1);
}

TEST(HandleTable, AWalkVisitsLiveValuesInSlotOrderAndMayEraseThem) {
    Table t;
    const TestId a = t.insert("a");
    const TestId b = t.insert("b");
    const TestId c = t.insert("c");
    t.erase(b);
    std::vector<std::pair<uint32_t, std::string>> seen;
    t.forEach([&](TestId id, std::string& value) {
        // The value is copied before the erase, which ends the string that the reference points
        // to. Slot 2 was freed earlier, so the walk goes from 1 to 3.
        seen.emplace_back(id.index, value);
        t.erase(id);
    });
    EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, std::string>>{{a.index, "a"}, {c.index, "c"}}));
    EXPECT_EQ(t.size(), 0u);
    EXPECT_FALSE(t.contains(a));
    EXPECT_FALSE(t.contains(c));
}

} // namespace
