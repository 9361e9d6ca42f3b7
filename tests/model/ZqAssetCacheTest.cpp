// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/ZqAssetCache.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace
{

// Gives each number its own reference, so tests can name entries by number.
QString reference(int n)
{
    return QStringLiteral("asset:///c/%1/a.pdf?s=1&d=x").arg(n);
}

TEST(ZqAssetCacheTest, KeepsAndReplacesBytesByReference)
{
    ZqAssetCache cache;
    EXPECT_EQ(cache.data(reference(1)), std::nullopt);
    cache.put(reference(1), QByteArrayLiteral("one"));
    // Empty bytes are an entry of their own, and reading them back differs from a miss, which
    // gives no value.
    cache.put(reference(2), QByteArray());
    EXPECT_EQ(cache.data(reference(1)), QByteArrayLiteral("one"));
    EXPECT_EQ(cache.data(reference(2)), QByteArray());
    cache.put(reference(1), QByteArrayLiteral("first"));
    EXPECT_EQ(cache.data(reference(1)), QByteArrayLiteral("first"));
    EXPECT_EQ(cache.count(), 2);
    // The five bytes of "first" plus none for the empty entry; the three bytes of the replaced
    // "one" are no longer counted.
    EXPECT_EQ(cache.totalCost(), 5);
    cache.remove(reference(1));
    EXPECT_EQ(cache.data(reference(1)), std::nullopt);
    EXPECT_EQ(cache.totalCost(), 0);
}

TEST(ZqAssetCacheTest, DefaultLimitsAreHundredEntriesAndTwoHundredMebibytes)
{
    ZqAssetCache cache;
    // The entries run from 0 to 100, so the last insertion is one over the limit and pushes out
    // number 0, the oldest.
    for (int n = 0; n < 101; ++n)
        cache.put(reference(n), QByteArrayLiteral("x"));
    EXPECT_EQ(cache.count(), 100);
    EXPECT_EQ(cache.data(reference(0)), std::nullopt);
    EXPECT_EQ(ZqAssetCache::defaultTotalCostLimit, 200 * 1024 * 1024);
}

TEST(ZqAssetCacheTest, LeastRecentlyUsedGoesFirst)
{
    // The byte limit is far out of reach, so only the limit of three entries decides.
    ZqAssetCache cache(3, 1000);
    for (int n = 1; n <= 3; ++n)
        cache.put(reference(n), QByteArrayLiteral("x"));
    // Reading counts as use. The order from oldest to newest becomes 2, 3, 1, so adding 4 drops 2
    // and not 1.
    ASSERT_TRUE(cache.data(reference(1))); // now the most recent
    cache.put(reference(4), QByteArrayLiteral("x"));
    EXPECT_TRUE(cache.data(reference(1)));
    EXPECT_EQ(cache.data(reference(2)), std::nullopt);
    EXPECT_TRUE(cache.data(reference(3)));
    EXPECT_TRUE(cache.data(reference(4)));
}

TEST(ZqAssetCacheTest, TotalSizeIsBounded)
{
    // Here the entry limit is out of reach and the ten bytes decide.
    ZqAssetCache cache(100, 10);
    cache.put(reference(1), QByteArray(4, 'a'));
    cache.put(reference(2), QByteArray(4, 'b'));
    cache.put(reference(3), QByteArray(4, 'c')); // 12 bytes: the oldest goes
    EXPECT_EQ(cache.data(reference(1)), std::nullopt);
    EXPECT_EQ(cache.totalCost(), 8);

    // Too large to keep at all: neither kept nor allowed to empty the cache, and the older entry of
    // the same reference is gone, so no stale bytes stay behind.
    cache.put(reference(2), QByteArray(11, 'z'));
    EXPECT_EQ(cache.data(reference(2)), std::nullopt);
    EXPECT_EQ(cache.data(reference(3)), QByteArray(4, 'c'));
    EXPECT_EQ(cache.totalCost(), 4);
    cache.put(reference(5), QByteArray(10, 'e')); // exactly the limit is kept
    EXPECT_EQ(cache.data(reference(5)), QByteArray(10, 'e'));
    // The four bytes of entry 3 and the ten new ones exceed the limit together, so entry 3 had to
    // go.
    EXPECT_EQ(cache.count(), 1);
}

TEST(ZqAssetCacheTest, ConcurrentUseKeepsTheLimits)
{
    // The threads use 50 keys against room for 20 entries, so entries are evicted all the time.
    ZqAssetCache cache(20, 64);
    std::atomic<int> wrongBytes = 0;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 4; ++t) {
        // The loop variable is captured by value because it changes while the thread runs; the
        // cache and the counter are shared by reference.
        threads.emplace_back(QThread::create([&cache, &wrongBytes, t] {
            for (int n = 0; n < 2000; ++n) {
                // 7 and 50 have no common factor, so each thread passes through all 50 keys every
                // 50 rounds, starting at its own offset.
                const int key = (n * 7 + t) % 50;
                // Length and content follow from the key alone, whichever thread writes: key 7 is
                // always seven times "h". A hit therefore has exactly one correct value, while a
                // miss is allowed because the entry may have been evicted.
                cache.put(reference(key), QByteArray(key % 8, char('a' + key % 26)));
                if (const std::optional<QByteArray> bytes = cache.data(reference((key + 3) % 50));
                    bytes && *bytes != QByteArray(((key + 3) % 50) % 8, char('a' + ((key + 3) % 50) % 26)))
                    ++wrongBytes;
            }
        }));
        threads.back()->start();
    }
    // The threads use locals of this test, so they must all have ended before the results are read
    // and those locals go away.
    for (const auto &thread : threads)
        thread->wait();
    EXPECT_EQ(wrongBytes, 0);
    EXPECT_LE(cache.count(), 20);
    EXPECT_LE(cache.totalCost(), 64);
}

} // namespace
