// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncFieldConflict.h"

#include "support/ZqLogRecorder.h"

#include <gtest/gtest.h>

namespace
{

// Checks how one incoming field change is weighed against the version the local history holds for
// that field. Each test builds a history, hands it to a SyncFieldConflict by reference together
// with the change's version and the two client ids, and asks changeNewerAsHistory() for the
// decision. A change that is taken updates the history and the set of affected keys, so the tests
// look at both as well as at the answer. Log lines are checked too, since a rebuild has to decide
// alike but silently.
struct ConflictCase {
    const char *name;
    std::optional<ZqJsonValue> local; // the key's history entry
    qint64 remote;
    const char *localClient;
    const char *remoteClient;
    bool taken;
    QStringList lines; // the log lines' beginnings, in order
};

} // namespace

TEST(SyncFieldConflictTest, NewerVersionWinsAndTiesGoToTheSmallerClientId)
{
    // The ids differ from the first letter on, so `a` sorts before `b` and wins a tie.
    const QString a = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAA");
    const QString b = QStringLiteral("BBBBBBBBBBBBBBBBBBBBBBBBBB");
    const QString newer = QStringLiteral("#sync #read ✅ Local value is newer for DocumentSchema.title");
    // The change's value is "Remote\nsecond line"; the log line goes on right after "Remote", so
    // only the value's first line is logged.
    const QString conflict =
        QStringLiteral("Conflict detected for DocumentSchema.title=Remote for #U1 at time 7");
    const QString localWins = QStringLiteral("✅ Local value wins for DocumentSchema.title");
    const QString remoteWins = QStringLiteral("✅ Remote value wins for DocumentSchema.title");
    const QString used = QStringLiteral("✅ Remote value is used for DocumentSchema.title");
    // Version 5 against 7 takes the change, 7 against 5 keeps the local value, and 7 against 7
    // compares the ids. With equal ids the change is taken, as the local id is not the smaller
    // one. The text "9" does not count as a version and loses to 7, while the number 9 read from
    // text is newer.
    const std::vector<ConflictCase> cases = {
        {"NoEntry", std::nullopt, 7, "A", "B", true, {used}},
        {"LocalOlder", ZqJsonValue(5), 7, "A", "B", true, {used}},
        {"LocalNewer", ZqJsonValue(7), 5, "A", "B", false, {newer}},
        {"TieLocalSortsFirst", ZqJsonValue(7), 7, "A", "B", false, {conflict, localWins}},
        {"TieRemoteSortsFirst", ZqJsonValue(7), 7, "B", "A", true, {conflict, remoteWins, used}},
        {"TieSameClient", ZqJsonValue(7), 7, "A", "A", true, {conflict, remoteWins, used}},
        {"EntryIsText", ZqJsonValue("9"), 7, "A", "B", true, {used}},
        {"EntryIsNumberText", *ZqJsonValue::fromNumberText(u"9"), 7, "A", "B", false, {newer}},
        {"NegativeRemote", ZqJsonValue(0), -1, "A", "B", false, {newer}},
    };
    for (const ConflictCase &c : cases) {
        SCOPED_TRACE(c.name);
        ZqLogRecorder log;
        ZqJsonValue::Object history;
        // Without a local value the key stays absent, which is not the same as an entry of version
        // 0.
        if (c.local)
            history[QStringLiteral("title")] = *c.local;
        // Copied before the rule runs, as the rule writes to `history` itself.
        const ZqJsonValue::Object before = history;
        QSet<QString> affected;
        const ZqJsonValue::Object change = {{QStringLiteral("title"), QStringLiteral("Remote\nsecond line")}};
        // The remote client's id comes before the local one. Swapping them would leave the cases
        // with different versions as they are and turn the ties round.
        SyncFieldConflict rule(history,
                               affected,
                               change,
                               c.remote,
                               QStringLiteral("DocumentSchema"),
                               QStringLiteral("U1"),
                               QString::fromLatin1(c.remoteClient) == u"A" ? a : b,
                               QString::fromLatin1(c.localClient) == u"A" ? a : b,
                               false);
        EXPECT_EQ(rule.changeNewerAsHistory(QStringLiteral("title")), c.taken);
        if (c.taken) {
            // Looks at this key alone, because the history may also hold the writer of the value.
            EXPECT_EQ(history.at(QStringLiteral("title")).toInt64(), c.remote);
            EXPECT_EQ(affected, QSet<QString>{QStringLiteral("title")});
        } else {
            // A change that loses must leave no trace, not even a writer entry.
            EXPECT_EQ(history, before);
            EXPECT_TRUE(affected.isEmpty());
        }
        QStringList lines;
        for (const auto &line : log.lines()) {
            // Keeps the lines about this field, so that other log output does not disturb the
            // count.
            if (line.message.contains(QStringLiteral("DocumentSchema.title")))
                lines.append(line.message);
        }
        // Stops the test when the counts differ, as the loop below indexes both lists by the same
        // `i`.
        ASSERT_EQ(lines.size(), c.lines.size()) << lines.join(u'|').toStdString();
        for (qsizetype i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].startsWith(c.lines[i])) << lines[i].toStdString();
    }
}

TEST(SyncFieldConflictTest, RebuildDecidesTheSameWithoutALogLine)
{
    ZqLogRecorder log;
    // The same version as the change, so this is a tie, which would log the conflict if the last
    // argument were false.
    ZqJsonValue::Object history = {{QStringLiteral("title"), ZqJsonValue(7)}};
    QSet<QString> affected;
    const ZqJsonValue::Object change;
    SyncFieldConflict rule(history,
                           affected,
                           change,
                           7,
                           QStringLiteral("TagSchema"),
                           QStringLiteral("U1"),
                           QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAA"),
                           QStringLiteral("BBBBBBBBBBBBBBBBBBBBBBBBBB"),
                           true);
    EXPECT_TRUE(rule.changeNewerAsHistory(QStringLiteral("title")));
    // This key has neither a history entry nor a value in the empty change; the decision rests on
    // the history and the version alone.
    EXPECT_TRUE(rule.changeNewerAsHistory(QStringLiteral("tagsJson.T1")));
    EXPECT_TRUE(affected.contains(QStringLiteral("tagsJson.T1")));
    for (const auto &line : log.lines())
        EXPECT_FALSE(line.message.contains(QStringLiteral("TagSchema."))) << line.message.toStdString();
}

// With three machines the local value may be a third machine's: a tie is settled between the writers of
// the two values, so that the order in which changes arrive makes no difference.
TEST(SyncFieldConflictTest, TieIsSettledBetweenTheWritersOfBothValues)
{
    const QString a = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAA");
    const QString b = QStringLiteral("BBBBBBBBBBBBBBBBBBBBBBBBBB");
    const QString c = QStringLiteral("CCCCCCCCCCCCCCCCCCCCCCCCCC");

    struct Case {
        QString writer; // of the local value
        QString remote;
        bool taken;
    };

    // Machine C holds a value of version 7 written by another machine.
    for (const Case &t : {Case{a, b, false}, Case{b, a, true}, Case{c, b, true}}) {
        SCOPED_TRACE(t.writer.left(1).toStdString() + " against " + t.remote.left(1).toStdString());
        ZqJsonValue::Object history = {{QStringLiteral("title"), ZqJsonValue(7)}};
        // Stored inside the same history object, under writersKey. Where no writer is recorded, as
        // in the first test, the tie goes by the local client's id.
        SyncFieldConflict::recordWriter(history, QStringLiteral("title"), t.writer);
        QSet<QString> affected;
        const ZqJsonValue::Object change;
        SyncFieldConflict rule(history,
                               affected,
                               change,
                               7,
                               QStringLiteral("DocumentSchema"),
                               QStringLiteral("U1"),
                               t.remote,
                               c,
                               true);
        EXPECT_EQ(rule.changeNewerAsHistory(QStringLiteral("title")), t.taken);
        // The value's writer is remembered with it.
        const ZqJsonValue &writers = history.at(QString::fromLatin1(SyncFieldConflict::writersKey));
        // The winner's id must be kept: a later change of version 7 is weighed against it, not
        // against the machine that holds the value.
        EXPECT_EQ(writers.object().at(QStringLiteral("title")).toString(), t.taken ? t.remote : t.writer);
    }
}
