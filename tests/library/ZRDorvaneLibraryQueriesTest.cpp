// SPDX-License-Identifier: AGPL-3.0-or-later
#include "LibraryFixture.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "library/ZRDorvaneLibrary.h"
#include "model/CoreDataContext.h"
#include "model/DocumentSchema.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// Asks an opened library for its currency lists and its information text and compares the answers
// with records and files made just before. The test class opens a ready library for each test and
// closes it afterwards. Records are added through the library's context and must be saved before a
// query is expected to find them. Since the used currencies are cached, the order of query, save
// and change notification decides what a test sees.
QStringList names(const QVariantList &entries)
{
    QStringList codes;
    for (const QVariant &entry : entries)
        codes.append(entry.toMap().value(QStringLiteral("name")).toString());
    return codes;
}

// Only inserts the document; the caller has to save. The archived flag is set only when asked for,
// so other documents keep the value they were created with.
void addDocument(ManagedObjectContext &moc, const QString &currency, bool confirmed, bool archived = false)
{
    DocumentSchema document = DocumentSchema::zqCreateDocument(moc);
    document.setCurrencyCode(currency);
    document.setConfirmed(confirmed);
    if (archived)
        document.setArchived(true);
}

class ZRDorvaneLibraryQueriesTest : public testing::Test
{
protected:
    void SetUp() override { library = fixture.openReady(); }

    void TearDown() override { library->close(); }

    // Declared before the library, so it is destroyed after it, and the folder outlasts the
    // library that uses it.
    LibraryFixture fixture;
    std::shared_ptr<ZRDorvaneLibrary> library;
};

TEST_F(ZRDorvaneLibraryQueriesTest, SupportedCurrenciesPutTheUsedOnesFirst)
{
    ManagedObjectContext &moc = *library->moc();
    // Added in an order that differs from the expected one. CHF is used twice but may be listed
    // only once, and GBP occurs only in an archived document, so it must not count as used.
    addDocument(moc, QStringLiteral("EUR"), true);
    addDocument(moc, QStringLiteral("CHF"), true);
    addDocument(moc, QStringLiteral("CHF"), false);
    addDocument(moc, QStringLiteral("GBP"), true, true);
    addDocument(moc, QStringLiteral("USD"), true);
    ASSERT_TRUE(moc.save());
    const QStringList supported = names(library->supportedCurrencies());
    EXPECT_EQ(supported.mid(0, 5),
              (QStringList{QStringLiteral("USD"),
                           QStringLiteral("CHF"),
                           QStringLiteral("EUR"),
                           QStringLiteral("---"),
                           QStringLiteral("ADP")}));
    // The 4 stands for the three used currencies and the "---" separator. The full list follows,
    // from ADP to ZWR.
    EXPECT_EQ(supported.size(), 4 + 321);
    EXPECT_EQ(supported.last(), QStringLiteral("ZWR"));
    // Only the head of the list is checked, because GBP may still appear in the full list after
    // the separator.
    EXPECT_FALSE(supported.mid(0, 4).contains(QStringLiteral("GBP")));
}

TEST_F(ZRDorvaneLibraryQueriesTest, UsedCurrenciesAreCachedUntilTheChangeNotification)
{
    ManagedObjectContext &moc = *library->moc();
    // This call matters beyond its result: it fills the cache with an empty list, which the query
    // after the save must still return.
    EXPECT_TRUE(library->usedCurrencies().isEmpty());
    addDocument(moc, QStringLiteral("EUR"), true);
    ASSERT_TRUE(moc.save());
    EXPECT_TRUE(library->usedCurrencies().isEmpty()); // cached
    // Sent by hand, and the next line reads the list without running the event loop, so the cache
    // has to be dropped before post() returns.
    ZqNotificationCenter::defaultCenter().post(zq_didChangeCurrencyUsed);
    EXPECT_EQ(names(library->usedCurrencies()), QStringList{QStringLiteral("EUR")});
}

TEST_F(ZRDorvaneLibraryQueriesTest, AnotherLibraryNeverShowsThePreviousLibrarysCurrencies)
{
    addDocument(*library->moc(), QStringLiteral("EUR"), true);
    ASSERT_TRUE(library->moc()->save());
    // Fills the cache while this library stays open. A cache shared between libraries would then
    // hand EUR to the second one.
    EXPECT_EQ(names(library->usedCurrencies()), QStringList{QStringLiteral("EUR")});
    LibraryFixture otherFolder;
    std::shared_ptr<ZRDorvaneLibrary> other = otherFolder.openReady();
    EXPECT_TRUE(other->usedCurrencies().isEmpty());
    other->close();
}

TEST_F(ZRDorvaneLibraryQueriesTest, LibraryInfoPrintsItsNineLines)
{
    // The leading dot makes the file hidden. Its 5,000,000 bytes would push the total out of the
    // KB range if it were counted.
    QFile hidden(QDir(fixture.folderPath()).filePath(QStringLiteral(".hidden-large")));
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    hidden.write(QByteArray(5 * 1000 * 1000, 'x'));
    hidden.close();
    const QStringList lines = library->libraryInfo().split(u'\n');
    // Only the beginnings are compared, because the creation date and the size differ from run to
    // run.
    const QStringList starts{QStringLiteral("dbEntriesCount = 0"),
                             QStringLiteral("observedFoldersCount = 0"),
                             QStringLiteral("fsCDate = "),
                             QStringLiteral("fsSize = "),
                             QStringLiteral("fsPackage = true"),
                             QStringLiteral("fsPath = ") + fixture.folderPath(),
                             QStringLiteral("infoApiVersion = 5"),
                             QStringLiteral("infoCreateDate = 2023-11-14 22:13:20 +0000"),
                             QStringLiteral("infoEnc = plain")};
    // Must hold before the loop, which uses the same index for both lists.
    ASSERT_EQ(lines.size(), starts.size()) << library->libraryInfo().toStdString();
    for (int n = 0; n < starts.size(); ++n)
        EXPECT_TRUE(lines[n].startsWith(starts[n])) << lines[n].toStdString();
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral(" KB")))
        << lines[3].toStdString(); // the hidden 5 MB not counted
}

TEST_F(ZRDorvaneLibraryQueriesTest, LibraryInfoIsComputedOffTheMainThread)
{
    QString info;
    Qt::HANDLE thread = nullptr;
    // The first argument is the context object, whose thread receives the answer. The callback
    // writes to local variables, so the test has to wait for it.
    library->libraryInfoAsync(library.get(), [&](const QString &text) {
        info = text;
        thread = QThread::currentThreadId();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !info.isEmpty(); }, 5000));
    EXPECT_EQ(thread, QThread::currentThreadId()); // the answer comes back to the context's thread
    EXPECT_TRUE(info.endsWith(QStringLiteral("infoEnc = plain")));
}

TEST(ZRDorvaneLibraryQueriesPlainTest, LibraryWithoutContextHasUsdAndNoFolderLines)
{
    // No services, no folder and no read(): without a context the queries fall back to defaults,
    // and the information text stops after the two counts.
    ZRDorvaneLibrary library;
    EXPECT_EQ(library.currency(), QStringLiteral("USD"));
    EXPECT_TRUE(library.usedCurrencies().isEmpty());
    EXPECT_EQ(library.libraryInfo(), QStringLiteral("dbEntriesCount = 0\nobservedFoldersCount = 0"));
}

} // namespace
