// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncStatus.h"

#include "foundation/Decimal.h"
#include "foundation/ZqJSONSerialization.h"
#include "sync/SyncDecodingError.h"
#include "sync/SyncValueHelpers.h"

#include <gtest/gtest.h>

namespace
{

// Every field present, including one pending change with all of its own.
const char *fullStatus = R"({
  "apiVersion" : 5,
  "clientToDeviceId" : {"c1" : "d1"},
  "databaseVersion" : 20,
  "entryTransactionHistory" : {"u1" : {"c1" : [0, 2]}},
  "initialSyncComplete" : true,
  "lastSync" : 1700000000,
  "libraryUrl" : "file:///home/a/Receipts.dorvane-kestrum/",
  "localAssetIndex" : 4,
  "localClientId" : "c0",
  "localIndex" : 3,
  "localPreviousHash" : "h0",
  "machineId" : "m0",
  "pendingChanges" : {"u2" : [{"uid" : "u2", "change" : {"_id" : "u2", "gross" : 12.34, "note" : null},
                              "vtRemote" : 9, "transactionTimestamp" : 1700000001, "remoteClientId" : "c1",
                              "transactionIndex" : 2}]},
  "remoteClientHash" : {"c1" : "h1"},
  "remoteClientIndex" : {"c1" : 3},
  "unknownKey" : [1, 2, 3]
})";

// The smallest status: only the required keys.
const char *minimalStatus = R"({"apiVersion":5,"databaseVersion":20,"lastSync":1,"libraryUrl":"file:///x/",)"
                            R"("localAssetIndex":0,"localClientId":"c","localIndex":0,"pendingChanges":{},)"
                            R"("remoteClientIndex":{}})";

// Only the first occurrence of `from` is swapped, so a pattern must be long enough to hit the
// intended place. It must also match the fixture's spacing exactly: the full status has blanks
// around its colons and the minimal one has none.
QByteArray replaced(const char *text, const char *from, const char *to)
{
    QByteArray bytes(text);
    const qsizetype at = bytes.indexOf(from);
    // A pattern that is not found would leave a case testing something other than its name says,
    // so the miss fails the test and prints the pattern.
    EXPECT_GE(at, 0) << from;
    return bytes.replace(at, qstrlen(from), to);
}

} // namespace

TEST(SyncStatusTest, DecodeTable)
{
    struct Case {
        const char *name;
        QByteArray json;
        // False means that decoding must throw SyncDecodingError itself; an exception of another
        // type fails the case too.
        bool decodes;
    };

    // The first two rows show that both fixtures decode, so a failing variant fails because of its
    // one change. Null counts as absent: it is accepted for localPreviousHash but refused for the
    // required localIndex. An index may be written as 2.0 because it is whole, while 1.5 is
    // refused, and so is 9223372036854775808, which is one more than the largest qint64. Within a
    // pending change, transactionIndex may be missing but vtRemote may not.
    const std::vector<Case> cases = {
        {"Full", fullStatus, true},
        {"Minimal", minimalStatus, true},
        {"NoPendingChanges", replaced(minimalStatus, R"("pendingChanges":{},)", ""), false},
        {"NoRemoteClientIndex", replaced(minimalStatus, R"(,"remoteClientIndex":{})", ""), false},
        {"NullOptional",
         replaced(minimalStatus, R"("localIndex":0,)", R"("localIndex":0,"localPreviousHash":null,)"),
         true},
        {"NullRequired", replaced(minimalStatus, R"("localIndex":0)", R"("localIndex":null)"), false},
        {"FractionalIndex", replaced(minimalStatus, R"("localIndex":0)", R"("localIndex":1.5)"), false},
        {"WholeNumberWithFraction",
         replaced(minimalStatus, R"("localIndex":0)", R"("localIndex":2.0)"),
         true},
        {"IndexBeyond64Bits",
         replaced(minimalStatus, R"("localIndex":0)", R"("localIndex":9223372036854775808)"),
         false},
        {"LastSyncAsText", replaced(minimalStatus, R"("lastSync":1)", R"("lastSync":"1")"), false},
        {"PendingWithoutIndex",
         replaced(fullStatus,
                  R"(,
                              "transactionIndex" : 2)",
                  ""),
         true},
        {"PendingWithoutVersion", replaced(fullStatus, R"("vtRemote" : 9, )", ""), false},
        {"PendingNotAList",
         replaced(minimalStatus, R"("pendingChanges":{})", R"("pendingChanges":{"u":{}})"),
         false},
        {"HistoryIndexAsText", replaced(fullStatus, "[0, 2]", R"([0, "2"])"), false},
        {"BooleanAsNumber",
         replaced(fullStatus, R"("initialSyncComplete" : true)", R"("initialSyncComplete" : 1)"),
         false},
        {"NotAnObject", "[1]", false},
        {"NotJson", "{", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.decodes)
            EXPECT_NO_THROW(SyncStatus::decode(c.json));
        else
            EXPECT_THROW(SyncStatus::decode(c.json), SyncDecodingError);
    }
}

TEST(SyncStatusTest, FailureNamesTheKey)
{
    try {
        // Without vtRemote the rest of the status is still valid, so the missing key is the one
        // thing the decoder can report.
        SyncStatus::decode(replaced(fullStatus, R"("vtRemote" : 9, )", ""));
        FAIL();
    } catch (const SyncDecodingError &error) {
        EXPECT_EQ(error.errorCase(), SyncDecodingError::Case::keyNotFound);
        // The path runs from the outermost key inwards: the map key u2 follows a dot, the list
        // position stands in brackets, and the missing key itself comes last.
        EXPECT_EQ(error.codingPath(), QStringLiteral("pendingChanges.u2[0].vtRemote"));
    }
}

TEST(SyncStatusTest, RoundTripKeepsEveryFieldAndDropsUnknownKeys)
{
    const SyncStatus status = SyncStatus::decode(fullStatus);
    EXPECT_EQ(status.localIndex, 3);
    EXPECT_EQ(status.machineId, QStringLiteral("m0"));
    // This has to be an ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(status.pendingChanges.at(QStringLiteral("u2")).size(), 1u);
    const PendingChangeData &pending = status.pendingChanges.at(QStringLiteral("u2")).front();
    EXPECT_EQ(pending.transactionIndex, 2);
    // The amount keeps its text, and a null change value stays null.
    EXPECT_EQ(syncDecimalValue(pending.change.at(QStringLiteral("gross"))), Decimal::fromString(u"12.34"));
    // A null inside a change is data and has to survive, unlike a null for an optional field of
    // the status, which is read as absent and not written again.
    EXPECT_TRUE(pending.change.at(QStringLiteral("note")).isNull());

    const std::optional<QByteArray> written = zqJSONTextUtf8(status.toJson(), ZqJsonFormat::compact);
    ASSERT_TRUE(written);
    EXPECT_FALSE(written->contains("unknownKey"));
    // The amount is written as the number 12.34, neither as text nor with the extra digits of a
    // binary fraction.
    EXPECT_TRUE(written->contains(R"("gross":12.34)"));
    // Every known field of the input, with its value, keys sorted.
    EXPECT_EQ(
        *written,
        QByteArray(R"({"apiVersion":5,"clientToDeviceId":{"c1":"d1"},"databaseVersion":20,)"
                   R"("entryTransactionHistory":{"u1":{"c1":[0,2]}},"initialSyncComplete":true,)"
                   R"("lastSync":1700000000,"libraryUrl":"file:///home/a/Receipts.dorvane-kestrum/",)"
                   R"("localAssetIndex":4,"localClientId":"c0","localIndex":3,"localPreviousHash":"h0",)"
                   R"("machineId":"m0","pendingChanges":{"u2":[{"change":{"_id":"u2","gross":12.34,)"
                   R"("note":null},"remoteClientId":"c1","transactionIndex":2,)"
                   R"("transactionTimestamp":1700000001,"uid":"u2","vtRemote":9}]},)"
                   R"("remoteClientHash":{"c1":"h1"},"remoteClientIndex":{"c1":3}})"));
    // What was written is read again and compared as JSON values, so the written form must itself
    // be a complete input for the decoder.
    EXPECT_EQ(SyncStatus::decode(*written).toJson(), status.toJson());
}

TEST(SyncStatusTest, AbsentOptionalsAreLeftOutNotNull)
{
    // One optional is given as an explicit null and the others are simply missing; both kinds must
    // end as an unset field.
    const SyncStatus status = SyncStatus::decode(
        replaced(minimalStatus, R"("localIndex":0,)", R"("localIndex":0,"remoteClientHash":null,)"));
    EXPECT_FALSE(status.remoteClientHash);
    const QByteArray written = *zqJSONTextUtf8(status.toJson(), ZqJsonFormat::compact);
    // The search covers the whole text, which works because none of these names is part of a key
    // that is written. The last entry, "null", catches an unset field that is written as null
    // under whatever key.
    for (const char *key : {"clientToDeviceId",
                            "entryTransactionHistory",
                            "initialSyncComplete",
                            "localPreviousHash",
                            "machineId",
                            "passedOverTransactions",
                            "remoteClientHash",
                            "null"})
        EXPECT_FALSE(written.contains(key)) << key;
}

TEST(SyncStatusTest, EntryTransactionsAreRecordedOnceInOrder)
{
    // The minimal status has no history, so the first addEntryTransaction call has to create the
    // map before it can record anything.
    SyncStatus status = SyncStatus::decode(minimalStatus);
    EXPECT_FALSE(status.entryTransactionHistory);
    status.addEntryTransaction(QStringLiteral("u"), QStringLiteral("c"), 5);
    status.addEntryTransaction(QStringLiteral("u"), QStringLiteral("c"), 2);
    // Index 5 is already listed for this record and client, so the call changes nothing. The list
    // stays {5, 2}, in order of arrival and not sorted, unlike the lists of passed-over
    // transactions.
    status.addEntryTransaction(QStringLiteral("u"), QStringLiteral("c"), 5);
    // A second client of the same record gets a list of its own beside the first.
    status.addEntryTransaction(QStringLiteral("u"), QStringLiteral("d"), 1);
    ASSERT_TRUE(status.entryTransactionHistory);
    const SyncStatus::ClientIndexes &clients = status.entryTransactionHistory->at(QStringLiteral("u"));
    EXPECT_EQ(clients.at(QStringLiteral("c")), (std::vector<qint64>{5, 2}));
    EXPECT_EQ(clients.at(QStringLiteral("d")), (std::vector<qint64>{1}));
}

// Many files of one client at once, in any order of uids, leave what one call per file leaves: each
// record's indexes once, in the order they came, beside what the status held already.
TEST(SyncStatusTest, EntryTransactionsOfOneClientTakenAtOnceAreAsTakenOneByOne)
{
    // The uids are unsorted and repeat with others between them: "m" comes with 3, 1 and again 3,
    // and "b" twice with 4. An implementation that groups by uid must therefore keep the order
    // within each uid and still drop the repeats.
    const std::vector<SyncStatus::EntryTransaction> entries = {
        {QStringLiteral("m"), 3},
        {QStringLiteral("b"), 4},
        {QStringLiteral("m"), 1},
        {QStringLiteral("z"), 5},
        {QStringLiteral("b"), 4},
        {QStringLiteral("a"), 6},
        {QStringLiteral("m"), 3},
        {QStringLiteral("k"), 7},
    };
    for (const bool held : {false, true}) {
        SyncStatus one = SyncStatus::decode(minimalStatus);
        if (held) {
            // Client "d" already has entries under "a" and "k", which the batch also names, and
            // under "q", which it does not. All three must still be there afterwards.
            for (const char *uid : {"a", "k", "q"})
                one.addEntryTransaction(QString::fromLatin1(uid), QStringLiteral("d"), 9);
            // Here the list that the batch extends is not empty: 8 must stay in front of the new
            // indexes.
            one.addEntryTransaction(QStringLiteral("m"), QStringLiteral("c"), 8);
        }
        // The copy is taken after the held entries are added and before the loop below, so that
        // both ways start from the same state.
        SyncStatus many = one;
        for (const SyncStatus::EntryTransaction &entry : entries)
            one.addEntryTransaction(entry.uid, QStringLiteral("c"), entry.index);
        many.addEntryTransactions(QStringLiteral("c"), entries);
        ASSERT_TRUE(many.entryTransactionHistory);
        EXPECT_EQ(*many.entryTransactionHistory, *one.entryTransactionHistory) << held;
        // The fixed lists guard against both ways being wrong alike. For "m" the indexes 3, 1, 3
        // become {3, 1}, or {8, 3, 1} when 8 was held.
        EXPECT_EQ(many.entryTransactionHistory->at(QStringLiteral("m")).at(QStringLiteral("c")),
                  (held ? std::vector<qint64>{8, 3, 1} : std::vector<qint64>{3, 1}));
    }
}

// A status written before passed-over files were kept reads as one with none; one that has them keeps
// each client's list ascending, once per index, and drops the field when the last file has come.
TEST(SyncStatusTest, PassedOverTransactionsAreKeptInOrderUntilTheyCome)
{
    SyncStatus status = SyncStatus::decode(minimalStatus);
    EXPECT_FALSE(status.passedOverTransactions);
    // The accessor gives an empty list while the field is unset, so callers need not test the
    // optional first.
    EXPECT_TRUE(status.passedOverTransactionsOf(QStringLiteral("c")).empty());
    // The indexes 7, 2, 7, 5 become {2, 5, 7}: sorted on insertion, with the second 7 dropped.
    for (const qint64 index : {7, 2, 7, 5})
        status.addPassedOverTransaction(QStringLiteral("c"), index);
    // Zero is an ordinary index and must be kept like the others.
    status.addPassedOverTransaction(QStringLiteral("d"), 0);
    EXPECT_EQ(status.passedOverTransactionsOf(QStringLiteral("c")), (std::vector<qint64>{2, 5, 7}));

    const QByteArray written = *zqJSONTextUtf8(status.toJson(), ZqJsonFormat::compact);
    EXPECT_TRUE(written.contains(R"("passedOverTransactions":{"c":[2,5,7],"d":[0]})"))
        << written.toStdString();
    // A status read from text may hold a list that is unsorted or has repeats, so decoding has to
    // restore the order itself: [7,2,5,2] becomes {2, 5, 7}.
    const SyncStatus back =
        SyncStatus::decode(replaced(written.constData(), R"("c":[2,5,7])", R"("c":[7,2,5,2])"));
    EXPECT_EQ(back.passedOverTransactionsOf(QStringLiteral("c")), (std::vector<qint64>{2, 5, 7}));
    EXPECT_THROW(SyncStatus::decode(replaced(written.constData(), "[0]", R"(["0"])")), SyncDecodingError);

    status.removePassedOverTransaction(QStringLiteral("c"), 5);
    // Index 9 was never listed, and removing it must leave the list as it is.
    status.removePassedOverTransaction(QStringLiteral("c"), 9);
    EXPECT_EQ(status.passedOverTransactionsOf(QStringLiteral("c")), (std::vector<qint64>{2, 7}));
    status.removePassedOverTransaction(QStringLiteral("d"), 0);
    // With its last index gone, client "d" must lose its map entry and not keep an empty list. The
    // field itself stays, because "c" still has 2 and 7.
    EXPECT_FALSE(status.passedOverTransactions->count(QStringLiteral("d")));
    status.removePassedOverTransaction(QStringLiteral("c"), 2);
    status.removePassedOverTransaction(QStringLiteral("c"), 7);
    EXPECT_FALSE(status.passedOverTransactions);
}

TEST(SyncStatusTest, KeysFromOtherMachinesAreEscaped)
{
    SyncStatus status = SyncStatus::decode(minimalStatus);
    // The quote, the line break and the backslash must be escaped in JSON text, and the slash may
    // be. The string serves as a client key, as a record uid and as a client key inside the
    // history, so each level of nesting is covered.
    const QString awkward = QStringLiteral("c\"1\n\\/");
    status.remoteClientIndex[awkward] = 4;
    status.addEntryTransaction(awkward, awkward, 1);
    // Both formats must give text that decodes to the same keys.
    for (const ZqJsonFormat format : {ZqJsonFormat::compact, ZqJsonFormat::pretty}) {
        const std::optional<QByteArray> text = zqJSONTextUtf8(status.toJson(), format);
        ASSERT_TRUE(text);
        const SyncStatus back = SyncStatus::decode(*text);
        EXPECT_EQ(back.remoteClientIndex.at(awkward), 4);
        EXPECT_EQ(back.entryTransactionHistory->at(awkward).at(awkward), (std::vector<qint64>{1}));
    }
}
