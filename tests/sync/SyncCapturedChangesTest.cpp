// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncCapturedChanges.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace
{

// A capture of one record per title, each record named by its title.
SyncCapture capture(qint64 number, qint64 timestamp, std::vector<const char *> titles)
{
    SyncCapture made{number, timestamp, {}};
    for (const char *title : titles)
        made.changes.push_back(ZqJsonValue::Object{{QStringLiteral("_id"), QString::fromLatin1(title)}});
    return made;
}

QStringList idsOf(const ZqJsonValue::Array &lines)
{
    QStringList ids;
    for (const ZqJsonValue &line : lines)
        ids.append(line.find(QStringLiteral("_id"))->toString());
    return ids;
}

} // namespace

TEST(SyncCapturedChangesTest, ABatchTakesTheCapturesAfterItsFirstThatShareItsTime)
{
    const SyncCaptures captures{capture(4, 1000, {"A"}),
                                capture(5, 1000, {"B", "C"}),
                                capture(6, 1000, {}),
                                capture(7, 1001, {"D"}),
                                capture(8, 1000, {"E"})};

    struct Case {
        qint64 first;
        QStringList ids;
        qint64 timestamp;
        qint64 through;
    };

    const std::vector<Case> cases{
        // Empty captures go along; a later time ends the batch, even when the clock went back after it.
        {4, {"A", "B", "C"}, 1000, 6},
        {5, {"B", "C"}, 1000, 6},
        {7, {"D"}, 1001, 7},
        {8, {"E"}, 1000, 8},
    };
    for (const Case &expected : cases) {
        const std::optional<SyncCaptureBatch> batch = syncCaptureBatch(captures, expected.first);
        ASSERT_TRUE(batch) << expected.first;
        EXPECT_EQ(idsOf(batch->lines), expected.ids) << expected.first;
        EXPECT_EQ(batch->timestamp, expected.timestamp) << expected.first;
        EXPECT_EQ(batch->through, expected.through) << expected.first;
    }
    // Taken and written already, or never made.
    EXPECT_FALSE(syncCaptureBatch(captures, 3));
    EXPECT_FALSE(syncCaptureBatch(captures, 9));
    EXPECT_FALSE(syncCaptureBatch({}, 1));
}
