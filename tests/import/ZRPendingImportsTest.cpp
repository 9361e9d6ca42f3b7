// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRPendingImports.h"

#include "import/ZRImportSession.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Batches of URLs wait with their import session until a hand-over passes them to a callback in
// the order they were added. The callback here adds a batch of its own while the hand-over runs,
// which shows that a pass delivers what was waiting when it began and leaves later arrivals for
// the next one.
TEST(ZRPendingImportsTest, KeepsBatchesUntilTheyAreHandedOverOnce)
{
    ZRPendingImports pending;
    auto first = std::make_shared<ZRImportSession>(Qt::NoModifier);
    auto second = std::make_shared<ZRImportSession>(Qt::NoModifier);
    const QUrl a = QUrl::fromLocalFile(QStringLiteral("/in/a.pdf"));
    const QUrl b = QUrl::fromLocalFile(QStringLiteral("/in/b.pdf"));
    pending.add({a}, first);
    // An empty batch is not kept: the first hand-over delivers two batches, not three.
    pending.add({}, first);
    pending.add({b}, second);
    ASSERT_FALSE(pending.isEmpty());

    std::vector<std::pair<QList<QUrl>, std::shared_ptr<ZRImportSession>>> delivered;
    const auto deliver = [&](const QList<QUrl> &urls, const std::shared_ptr<ZRImportSession> &session) {
        delivered.emplace_back(urls, session);
        if (delivered.size() == 1)
            pending.add({a}, first); // handed while the hand-over runs
    };
    // Delivered counts run 2, 3, 3. The first pass gives a and b while a is added again, the
    // second gives that late a, and the third finds nothing.
    pending.handOver(deliver);
    ASSERT_EQ(delivered.size(), 2U);
    EXPECT_EQ(delivered[0].first, QList<QUrl>{a});
    EXPECT_EQ(delivered[0].second, first);
    EXPECT_EQ(delivered[1].first, QList<QUrl>{b});
    EXPECT_EQ(delivered[1].second, second);

    pending.handOver(deliver);
    EXPECT_EQ(delivered.size(), 3U) << "the late batch comes with the next hand-over";
    pending.handOver(deliver);
    EXPECT_EQ(delivered.size(), 3U) << "nothing is handed twice";
    EXPECT_TRUE(pending.isEmpty());
}

} // namespace
