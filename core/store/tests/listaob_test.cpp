#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/store/listaob.h"

namespace {

struct Counted : TListaobRecord {
    Counted(std::int32_t a, std::uint32_t b, int* alive) : TListaobRecord(a, b), alive_(alive) { ++*alive_; }
    ~Counted() override { --*alive_; }
    int* alive_;
};

std::vector<std::pair<std::int32_t, std::uint32_t>> order(const TListaob& list) {
    std::vector<std::pair<std::int32_t, std::uint32_t>> keys;
    for (const auto& [key, record] : list) keys.emplace_back(record->First, record->Second);
    return keys;
}

}  // namespace

TEST(Listaob, OrdersByTheSignedFirstKeyThenTheUnsignedSecond) {
    int alive = 0;
    TListaob list;
    for (auto [a, b] : std::vector<std::pair<std::int32_t, std::uint32_t>>{
             {5, 1}, {0, 4294967295u}, {5, 0}, {0, 0}, {-1, 0}, {0, 1}, {-2147483647 - 1, 7}})
        ASSERT_NE(list.Insert(std::make_unique<Counted>(a, b, &alive)), nullptr);

    const std::vector<std::pair<std::int32_t, std::uint32_t>> expected{
        {-2147483647 - 1, 7}, {-1, 0}, {0, 0}, {0, 1}, {0, 4294967295u}, {5, 0}, {5, 1}};
    EXPECT_EQ(order(list), expected);
    EXPECT_EQ(TListaob::Compare({5, 1}, {5, 0}), 1);
    EXPECT_EQ(TListaob::Compare({-1, 0}, {0, 0}), -1);
    EXPECT_EQ(TListaob::Compare({0, 4294967295u}, {0, 1}), 1);
    EXPECT_EQ(TListaob::Compare({3, 3}, {3, 3}), 0);
    EXPECT_EQ(list.First()->First, -2147483647 - 1);
    EXPECT_EQ(list.Last()->Second, 1u);
}

TEST(Listaob, OwnsItsRecords) {
    int alive = 0;
    {
        TListaob list;
        list.Insert(std::make_unique<Counted>(1, 1, &alive));
        list.Insert(std::make_unique<Counted>(2, 2, &alive));
        list.Insert(std::make_unique<Counted>(3, 3, &alive));
        EXPECT_EQ(alive, 3);

        // A second record with the same keys is not taken.
        std::unique_ptr<TListaobRecord> twin = std::make_unique<Counted>(2, 2, &alive);
        EXPECT_EQ(list.Insert(twin), nullptr);
        ASSERT_NE(twin, nullptr);
        EXPECT_NE(list.Find(2, 2), twin.get());
        twin.reset();
        EXPECT_EQ(alive, 3);

        EXPECT_TRUE(list.Remove(1, 1));
        EXPECT_FALSE(list.Remove(1, 1));
        EXPECT_EQ(alive, 2);

        std::unique_ptr<TListaobRecord> taken = list.Take(3, 3);
        ASSERT_NE(taken, nullptr);
        EXPECT_EQ(list.Find(3, 3), nullptr);
        EXPECT_EQ(alive, 2);
        taken.reset();
        EXPECT_EQ(alive, 1);
        EXPECT_EQ(list.Count(), 1u);
    }
    EXPECT_EQ(alive, 0);  // the list frees what it holds
}
