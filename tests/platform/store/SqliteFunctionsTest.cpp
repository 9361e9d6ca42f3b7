// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/SqliteDatabasePrivate.h"
#include "platform/store/SqliteFunctionsPrivate.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks that sorting by dk_sort_key gives the same row order as sorting under the DKLOCALIZED
// collation, ascending and descending. One table is filled with awkward texts, a NULL and a
// number, then read twice per direction, and both lists of row ids must match. The collation's
// order is the yardstick, so no expected order is written out.
TEST(SqliteFunctionsTest, LocalizedSortKeysOrderTextsAsTheLocalizedCollation)
{
    QTemporaryDir folder;
    SqliteDatabase db(folder.filePath(u"texts.sqlite"_s), true);
    registerStoreFunctions(db.handle());
    db.execute(u"CREATE TABLE texts (t)"_s);
    // Case, accents, digits, ß, equal texts, empty and missing ones, a number, and texts whose keys
    // outgrow a small buffer.
    const QStringList texts{u"\u00e9clair"_s,
                            u"Eclair"_s,
                            u"eclair"_s,
                            u"apple"_s,
                            u"Zebra"_s,
                            u"10 items"_s,
                            u"2 items"_s,
                            u""_s,
                            u"stra\u00dfe"_s,
                            u"Strasse"_s,
                            u"APPLE"_s,
                            u"\u00c4rger"_s,
                            u"Arger"_s,
                            u"\U0001F600"_s,
                            u"\u00e9"_s.repeated(400) + u"b"_s,
                            u"E"_s.repeated(400) + u"a"_s};
    {
        SqliteStatement insert(db.handle(), u"INSERT INTO texts (t) VALUES (?)"_s);
        for (const QString &text : texts) {
            insert.bind(1, text);
            insert.step();
            insert.reset();
        }
    }
    // The column has no declared type, so 42 stays an integer. Ascending, SQLite puts NULL first,
    // then numbers, then texts, without asking the collation; the sort key has to keep both rows
    // in that place.
    db.execute(u"INSERT INTO texts (t) VALUES (NULL), (42)"_s);
    const auto rowsOf = [&](const QString &order) {
        QStringList rows;
        SqliteStatement select(db.handle(), u"SELECT rowid FROM texts ORDER BY "_s + order);
        while (select.step())
            rows.append(QString::number(select.int64(0)));
        return rows;
    };
    for (const QString &direction : {u"ASC"_s, u"DESC"_s}) {
        // The row id breaks ties, so texts that compare equal have one fixed order and the lists
        // can be compared item by item.
        const QStringList collated = rowsOf(u"t COLLATE DKLOCALIZED "_s + direction + u", rowid"_s);
        ASSERT_EQ(collated.size(), texts.size() + 2);
        EXPECT_EQ(rowsOf(u"dk_sort_key(t) "_s + direction + u", rowid"_s), collated)
            << direction.toStdString();
    }
}

} // namespace
