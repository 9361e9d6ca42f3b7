// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncInitialTransaction.h"

#include "foundation/ZqUid.h"
#include "model/ZqDevice.h"
#include "support/ZqLogRecorder.h"
#include "sync/SyncTransactionCodec.h"

#include <QDateTime>

#include <gtest/gtest.h>

// Checks the transaction file that transactionInitalChanges builds from a list of records. The
// bytes are read back with decodeSyncTransaction, so the tests look at header fields and record
// lines, not raw text. One test covers the empty list, the other a mix of unusable and usable
// records.
TEST(SyncInitialTransactionTest, EmptyListGivesTheHeaderLineOnly)
{
    const QByteArray bytes = transactionInitalChanges({}, std::nullopt);
    EXPECT_TRUE(bytes.endsWith('\n'));
    // With the check above, the only newline is the final one, so no record line follows the
    // header.
    EXPECT_EQ(bytes.count('\n'), 1);
    const SyncTransactionDescription file = decodeSyncTransaction(bytes);
    EXPECT_EQ(file.header.s, 0);
    EXPECT_FALSE(file.header.p);
}

TEST(SyncInitialTransactionTest, UnusableRecordsAreSkippedAndFixedKeysFilledIn)
{
    ZqLogRecorder log;
    // Taken before the call, in whole seconds, as the lower bound for header.t.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    // Only the last two of the six entries have a string as _type, and only they become lines, in
    // this order.
    const ZqJsonValue::Array changes = {
        ZqJsonValue(QStringLiteral("text")),
        ZqJsonValue(5),
        ZqJsonValue(ZqJsonValue::Object{}),
        ZqJsonValue(ZqJsonValue::Object{{QStringLiteral("_type"), ZqJsonValue(3)}}),
        ZqJsonValue(ZqJsonValue::Object{{QStringLiteral("_type"), ZqJsonValue("doc")},
                                        {QStringLiteral("title"), ZqJsonValue("A")},
                                        {QStringLiteral("notes"), ZqJsonValue::null()}}),
        ZqJsonValue(ZqJsonValue::Object{{QStringLiteral("_type"), ZqJsonValue("tag")},
                                        {QStringLiteral("_v"), ZqJsonValue("7")},
                                        {QStringLiteral("_id"), ZqJsonValue("KEEP")},
                                        {QStringLiteral("_deleted"), ZqJsonValue(true)}}),
    };
    const SyncTransactionDescription file =
        decodeSyncTransaction(transactionInitalChanges(changes, QStringLiteral("INFO")));
    // Four entries are dropped, yet just two of these warnings are expected.
    EXPECT_EQ(log.messages(ZqLogLevel_warning, QStringLiteral("Skipping change without _type: ")).size(), 2);
    ASSERT_EQ(file.lines.size(), 2u);
    const ZqJsonValue &doc = file.lines[0];
    EXPECT_EQ(doc.value(QStringLiteral("_v")).toInt64(), 0);
    // The record came without an _id, so a new UID of 26 characters is filled in.
    EXPECT_EQ(doc.value(QStringLiteral("_id")).toString().size(), 26);
    EXPECT_TRUE(zqIsUID(doc.value(QStringLiteral("_id")).toString()));
    EXPECT_EQ(doc.value(QStringLiteral("_deleted")).toBool(), false);
    // A null value is left out of the line altogether.
    EXPECT_FALSE(doc.find(QStringLiteral("notes")));
    const ZqJsonValue &tag = file.lines[1];
    // The incoming _v of "7" is overwritten with 0, whereas _id and _deleted keep the values they
    // came with.
    EXPECT_EQ(tag.value(QStringLiteral("_v")).toInt64(), 0);
    EXPECT_EQ(tag.value(QStringLiteral("_id")).toString(), QStringLiteral("KEEP"));
    EXPECT_EQ(tag.value(QStringLiteral("_deleted")).toBool(), true);
    EXPECT_EQ(file.header.p, std::optional<QString>(QStringLiteral("INFO")));
    EXPECT_EQ(file.header.app, std::optional<QString>(QStringLiteral("dk")));
    EXPECT_EQ(file.header.did, std::optional<QString>(zqCurrentDeviceId()));
    EXPECT_GE(file.header.t, before);
}
