// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/TitleCache.h"

#include <QString>

#include <gtest/gtest.h>

namespace
{

// The counter runs on across calls, so two tests that use the same name still get different uids.
QString uniqueUid(const char *name)
{
    static int counter = 0;
    return QStringLiteral("title-cache-test-%1-%2").arg(QString::fromLatin1(name)).arg(++counter);
}

TEST(TitleCacheTest, AHitAsksNothingAndAMissIsAskedAgain)
{
    TitleCache cache;
    const QString uid = uniqueUid("hit");
    int asked = 0;
    // Builds a resolver that counts its calls. The answer is captured by copy because the
    // parameter is gone when the resolver runs; the counter is captured by reference so the test
    // sees it grow.
    const auto resolveTo = [&asked](std::optional<QString> answer) {
        return [&asked, answer] {
            ++asked;
            return answer;
        };
    };
    // The first call finds nothing, which is not remembered, so the second asks again and stores
    // "Shop". The third is a hit and its resolver never runs, which leaves the count at 2.
    EXPECT_EQ(cache.title(TitleCache::Kind::contact, uid, resolveTo(std::nullopt)), std::nullopt);
    EXPECT_EQ(cache.title(TitleCache::Kind::contact, uid, resolveTo(QStringLiteral("Shop"))),
              QStringLiteral("Shop"));
    EXPECT_EQ(cache.title(TitleCache::Kind::contact, uid, resolveTo(QStringLiteral("Other"))),
              QStringLiteral("Shop"));
    EXPECT_EQ(asked, 2);
    // The kinds keep separate maps.
    EXPECT_EQ(cache.cachedTitle(TitleCache::Kind::category, uid), std::nullopt);
}

TEST(TitleCacheTest, ATitleResolvedWhileAnInvalidationCameInIsNotKept)
{
    TitleCache cache;
    const QString uid = uniqueUid("race");
    // The record is renamed (and its entry invalidated) while the lookup that read the old title runs.
    const std::optional<QString> answered = cache.title(TitleCache::Kind::category, uid, [&] {
        // The resolver calls back into the cache while title() is still running. A cache that held
        // a non-recursive lock during that call would hang here.
        cache.invalidate(TitleCache::Kind::category, uid);
        return std::optional<QString>(QStringLiteral("Old title"));
    });
    // The caller still gets the title that was read; it is only kept out of the cache.
    EXPECT_EQ(answered, QStringLiteral("Old title"));
    EXPECT_EQ(cache.cachedTitle(TitleCache::Kind::category, uid), std::nullopt);

    // An invalidation of the other kind does not stop it.
    cache.title(TitleCache::Kind::category, uid, [&] {
        cache.invalidate(TitleCache::Kind::contact, uid);
        return std::optional<QString>(QStringLiteral("Kept"));
    });
    EXPECT_EQ(cache.cachedTitle(TitleCache::Kind::category, uid), QStringLiteral("Kept"));
}

TEST(TitleCacheTest, InvalidationRemovesOneEntryOrAll)
{
    TitleCache cache;
    const QString a = uniqueUid("a");
    const QString b = uniqueUid("b");
    // The inner lambda keeps just the pointer, which is fine for string literals because they live
    // as long as the program.
    const auto answer = [](const char *title) {
        return [title] { return std::optional<QString>(QString::fromLatin1(title)); };
    };
    cache.title(TitleCache::Kind::contact, a, answer("A"));
    cache.title(TitleCache::Kind::contact, b, answer("B"));
    cache.title(TitleCache::Kind::category, a, answer("C"));

    // An empty uid removes nothing and does not mean "all": "B" is still found below.
    cache.invalidate(TitleCache::Kind::contact, QString());
    cache.invalidate(TitleCache::Kind::contact, a);
    EXPECT_EQ(cache.cachedTitle(TitleCache::Kind::contact, a), std::nullopt);
    EXPECT_EQ(cache.cachedTitle(TitleCache::Kind::contact, b), QStringLiteral("B"));
    // The same uid under the other kind is untouched by the removal of the contact entry.
    EXPECT_EQ(cache.cachedTitle(TitleCache::Kind::category, a), QStringLiteral("C"));

    // Clears both kinds, as the two checks below show.
    cache.invalidateAll();
    EXPECT_EQ(cache.cachedTitle(TitleCache::Kind::contact, b), std::nullopt);
    EXPECT_EQ(cache.cachedTitle(TitleCache::Kind::category, a), std::nullopt);
}

} // namespace
