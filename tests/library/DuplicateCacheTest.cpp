// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/DuplicateCache.h"

#include "foundation/ZqUid.h"
#include "model/AssetContent.h"
#include "model/AssetInfo.h"
#include "model/DocumentSchema.h"
#include "model/ModelTestSupport.h"
#include "support/ZqLogRecorder.h"

#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

// Exercises a cache that maps a content key, size plus checksum, to the uid of the document
// holding those bytes. Entries arrive in bulk from a managed object context through
// duplicatesFillCache, or singly from asset references through setDuplicate and updateDuplicate.
// Queries write too: a miss in lookup or findDuplicate returns nullopt and claims the key with a
// placeholder, so asking again gives a value. The order of queries within a test therefore
// matters, and count() includes keys claimed by earlier misses.
const QString clientId = zqNewUID();

// The index and name go into the reference but not into the cache key, so varying them gives
// different references to the same content.
QString referenceOf(const QByteArray &bytes, qint64 index = 1, const QString &name = u"receipt.pdf"_s)
{
    return AssetContent::fromData(bytes, name, u"application/pdf"_s).assetUrl(clientId, index);
}

// Takes size and checksum from AssetContent::fromData, as referenceOf does, so this key equals the
// one the cache reads out of a reference to the same bytes.
DuplicateCache::AssetKey keyOf(const QByteArray &bytes)
{
    const AssetContent content = AssetContent::fromData(bytes);
    return {content.size, content.checksum};
}

struct DuplicateCacheTest : ModelFixture {
    DuplicateCache cache;

    // The QFile is destroyed on return, which closes it and flushes its buffer, so the bytes are
    // on disk before the cache reads the URL.
    QUrl writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return QUrl::fromLocalFile(file.fileName());
    }

    // Inserts into main without saving, so a test can still change flags or the uid on the
    // returned document before it calls save(). A reference left out is set as a null string.
    DocumentSchema saveDocument(const std::optional<QString> &asset,
                                const std::optional<QString> &original = {})
    {
        DocumentSchema document = insert<DocumentSchema>();
        document.setAsset(asset.value_or(QString()));
        document.setAssetOriginal(original.value_or(QString()));
        return document;
    }

    void save()
    {
        QString error;
        // A fatal assertion returns from this helper alone; the calling test is marked as failed
        // but runs on.
        ASSERT_TRUE(main->save(&error)) << error.toStdString();
    }
};

} // namespace

TEST_F(DuplicateCacheTest, FindsAFileOfTheFilledLibraryBySizeAndChecksum)
{
    const QByteArray pdf = "%PDF-1.4 a receipt";
    const QByteArray original = "a scan of the receipt";
    const QString uid = saveDocument(referenceOf(pdf), referenceOf(original, 2, u"scan.jpg"_s)).uid();
    saveDocument(referenceOf("another document's bytes", 3));
    save();

    cache.duplicatesFillCache(*main);
    // Asset and original are separate keys: two for the receipt document plus one for the other
    // document.
    EXPECT_EQ(cache.count(), 3u);

    // Other name, other folder: only the bytes count.
    EXPECT_EQ(cache.findDuplicate(writeFile(u"copy.pdf"_s, pdf)), uid);
    EXPECT_EQ(cache.findDuplicate(original), uid);
    // Same size, other bytes; same prefix, other size.
    EXPECT_EQ(cache.findDuplicate(QByteArray("%PDF-1.4 a receipT")), std::nullopt);
    EXPECT_EQ(cache.findDuplicate(writeFile(u"longer.pdf"_s, pdf + "\n")), std::nullopt);
}

TEST_F(DuplicateCacheTest, FillReadsValuesWithoutRegisteringDocuments)
{
    DocumentSchema document = saveDocument(referenceOf("bytes"));
    save();
    const ObjectID id = document.object()->objectID();
    const QString uid = document.uid();

    std::unique_ptr<ManagedObjectContext> child = main->makePrivateChild();
    cache.duplicatesFillCache(*child);

    EXPECT_EQ(cache.findDuplicate(QByteArray("bytes")), uid);
    // A private context belongs to its own queue, hence performAndWait. The two checks that
    // nothing was fetched or registered must come before existingObject, which registers the
    // document itself.
    child->performAndWait([&] {
        EXPECT_EQ(child->storeFetchCount(), 0);
        EXPECT_EQ(child->registeredObject(id), nullptr);
        // The id is the saved record's: loading it does register it.
        ASSERT_NE(child->existingObject(id), nullptr);
        EXPECT_NE(child->registeredObject(id), nullptr);
    });
}

TEST_F(DuplicateCacheTest, FillTakesArchivedAndUnflaggedDocumentsButNotDeletedOnes)
{
    DocumentSchema archived = saveDocument(referenceOf("archived"));
    archived.setZqIsArchived(true);
    DocumentSchema unflagged = saveDocument(referenceOf("unflagged"));
    // Leaves the flag without a value, which must count as not deleted. A fill that accepted
    // nothing but an explicit false would lose this document.
    unflagged.setDeleted_(std::nullopt);
    DocumentSchema deleted = saveDocument(referenceOf("deleted"));
    deleted.setZqIsDeleted(true);
    save();

    cache.duplicatesFillCache(*main);
    EXPECT_EQ(cache.findDuplicate(QByteArray("archived")), archived.uid());
    EXPECT_EQ(cache.findDuplicate(QByteArray("unflagged")), unflagged.uid());
    EXPECT_EQ(cache.findDuplicate(QByteArray("deleted")), std::nullopt);
}

TEST_F(DuplicateCacheTest, FillingTwiceKeepsEntriesAndPlaceholdersAndLogsTheKeyCount)
{
    const QString uid = saveDocument(referenceOf("pdf"), referenceOf("original", 2)).uid();
    saveDocument(std::nullopt);
    save();
    // This miss claims a key before the fill, to show that filling adds to the cache instead of
    // replacing its contents.
    EXPECT_EQ(cache.lookup(keyOf("pending import")), std::nullopt);

    ZqLogRecorder log;
    cache.duplicatesFillCache(*main);
    cache.duplicatesFillCache(*main);
    // Three keys: asset, original and the earlier claim. The document without an asset adds none,
    // and the second fill writes the same keys again, so the count stays at 3.
    EXPECT_EQ(log.messages(ZqLogLevel_info, u"#duplicates Duplicates cache filled with "_s),
              (QStringList{u"#duplicates Duplicates cache filled with 3 items"_s,
                           u"#duplicates Duplicates cache filled with 3 items"_s}));
    EXPECT_TRUE(cache.lookup(keyOf("pending import")).has_value());
    EXPECT_EQ(cache.lookup(keyOf("original")), uid);
}

TEST_F(DuplicateCacheTest, DocumentWithoutUidIsAddedUnderARandomUid)
{
    DocumentSchema document = saveDocument(referenceOf("no uid"));
    document.setUid(QString());
    save();

    ZqLogRecorder log;
    cache.duplicatesFillCache(*main);
    EXPECT_EQ(log.messages(ZqLogLevel_warning, u"#duplicates Document without UID found"_s).size(), 1);
    // Had the document been skipped, this would be the first query for its bytes and return
    // nullopt.
    const std::optional<QString> uid = cache.findDuplicate(QByteArray("no uid"));
    ASSERT_TRUE(uid);
    EXPECT_TRUE(zqIsUID(*uid));
    EXPECT_TRUE(document.uid().isNull()); // the document itself is left alone
}

TEST_F(DuplicateCacheTest, FirstLookupClaimsTheContentUntilTheImportedDocumentTakesIt)
{
    const QByteArray bytes = "scanned page";
    EXPECT_EQ(cache.findDuplicate(bytes), std::nullopt);
    // The miss above stored a generated uid for these bytes, and the second query returns it. An
    // importer thus learns that the content is already being taken in before any document exists.
    const std::optional<QString> placeholder = cache.findDuplicate(bytes);
    ASSERT_TRUE(placeholder);
    EXPECT_TRUE(zqIsUID(*placeholder));

    const QString documentUid = zqNewUID();
    // There is no old reference to remove, so this just overwrites the placeholder with the real
    // document's uid.
    cache.updateDuplicate(documentUid, referenceOf(bytes), std::nullopt);
    EXPECT_EQ(cache.findDuplicate(bytes), documentUid);
}

TEST_F(DuplicateCacheTest, ConcurrentLookupsOfTheSameContentSeeItNewOnlyOnce)
{
    constexpr int threadCount = 8;
    std::atomic<int> newCount = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i) {
        threads.emplace_back([&] {
            for (int round = 0; round < 50; ++round) {
                // Eight threads ask for the same 50 keys, 400 lookups in all. Exactly 50 misses
                // are possible only if checking and claiming a key form one atomic step; otherwise
                // two threads could both find the same key new.
                if (!cache.lookup(keyOf(QByteArray::number(round))))
                    ++newCount;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(newCount.load(), 50);
    EXPECT_EQ(cache.count(), 50u);
}

TEST_F(DuplicateCacheTest, EmptyContentIsClaimedButEmptyReferencesAreNeverRecorded)
{
    EXPECT_EQ(keyOf({}).size, 0);
    EXPECT_EQ(cache.findDuplicate(QByteArray()), std::nullopt);
    // Empty bytes and an empty file lead to the same key, size 0 with the checksum of no bytes, so
    // the claim made by the data query is found here.
    const std::optional<QString> placeholder = cache.findDuplicate(writeFile(u"empty.pdf"_s, {}));
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(cache.lookup(keyOf({})), placeholder);

    cache.clear();
    ZqLogRecorder log;
    const QString emptyReference = referenceOf({});
    cache.setDuplicate(emptyReference, zqNewUID());
    // A size of 12 does not help when the checksum is missing: this reference is refused with a
    // warning, just like the one whose size is 0.
    cache.setDuplicate(zqAssetUrl(clientId, 4, u"x.pdf"_s, u"application/pdf"_s, 12, QString()), zqNewUID());
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(log.messages(ZqLogLevel_warning, u"#duplicates setDuplicate: Invalid asset info for "_s),
              (QStringList{u"#duplicates setDuplicate: Invalid asset info for "_s + emptyReference,
                           u"#duplicates setDuplicate: Invalid asset info for "_s
                               + zqAssetUrl(clientId, 4, u"x.pdf"_s, u"application/pdf"_s, 12, QString())}));

    cache.updateDuplicate(zqNewUID(), emptyReference, std::nullopt);
    EXPECT_EQ(cache.count(), 0u);
}

TEST_F(DuplicateCacheTest, ReferencesThatDoNotParseRecordNothing)
{
    for (const QString &reference : {u"not a reference"_s, u"asset:///../1/x.pdf?s=3&d=abc"_s, QString()}) {
        SCOPED_TRACE(reference.toStdString());
        cache.setDuplicate(reference, zqNewUID());
        cache.updateDuplicate(zqNewUID(), reference, reference);
    }
    cache.setDuplicate(std::nullopt, zqNewUID());
    EXPECT_EQ(cache.count(), 0u);
}

TEST_F(DuplicateCacheTest, UpdateWithTheSameContentLeavesTheEntryOfAnotherDocument)
{
    const QString other = zqNewUID();
    cache.setDuplicate(referenceOf("bytes", 1, u"a.pdf"_s), other);
    // Renamed and re-numbered, same bytes.
    cache.updateDuplicate(zqNewUID(),
                          referenceOf("bytes", 7, u"b.pdf"_s),
                          referenceOf("bytes", 1, u"a.pdf"_s));
    // Both references yield the same key, so the update changes nothing. Removing and recording it
    // again would have handed the entry to the new uid.
    EXPECT_EQ(cache.lookup(keyOf("bytes")), other);
}

TEST_F(DuplicateCacheTest, UpdateMovesTheKeyAndRemovesTheOldOneWhoeverHoldsIt)
{
    const QString mine = zqNewUID();
    const QString other = zqNewUID();
    cache.setDuplicate(referenceOf("old"), other);
    cache.updateDuplicate(mine, referenceOf("new"), referenceOf("old"));
    // The old key went although another uid held it, and the new key came in: one removed, one
    // added.
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(cache.lookup(keyOf("new")), mine);
    EXPECT_EQ(cache.lookup(keyOf("old")), std::nullopt); // gone, so claimed now

    // Clearing an attribute only removes.
    cache.updateDuplicate(mine, std::nullopt, referenceOf("new"));
    EXPECT_EQ(cache.lookup(keyOf("new")), std::nullopt);
}

TEST_F(DuplicateCacheTest, DeletedDocumentLosesAllItsKeysAndRestoringRecordsThemAgain)
{
    const QString uid = zqNewUID();
    const QString other = zqNewUID();
    cache.setDuplicate(referenceOf("pdf"), uid);
    cache.setDuplicate(referenceOf("original"), uid);
    cache.setDuplicate(referenceOf("someone else's"), other);

    // Removal goes by the stored uid, not by key, so both entries of this document go without
    // their references being given.
    cache.removeDuplicates(uid);
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(cache.lookup(keyOf("someone else's")), other);

    cache.setDuplicate(referenceOf("pdf"), uid);
    cache.setDuplicate(referenceOf("original"), uid);
    EXPECT_EQ(cache.lookup(keyOf("pdf")), uid);
    EXPECT_EQ(cache.lookup(keyOf("original")), uid);
}

TEST_F(DuplicateCacheTest, LastWriteForAKeyWins)
{
    const QString first = zqNewUID();
    const QString second = zqNewUID();
    cache.setDuplicate(referenceOf("bytes"), first);
    cache.setDuplicate(referenceOf("bytes", 2), second);
    EXPECT_EQ(cache.lookup(keyOf("bytes")), second);
}

TEST_F(DuplicateCacheTest, MissingFileIsNoDuplicateAndClaimsNothing)
{
    ZqLogRecorder log;
    // Looks like a miss to the caller, but without readable bytes there is no key to claim, so the
    // count stays at 0 and a warning is logged.
    EXPECT_EQ(cache.findDuplicate(QUrl::fromLocalFile(folder.filePath(u"missing.pdf"_s))), std::nullopt);
    EXPECT_EQ(log.messages(ZqLogLevel_warning, u"#duplicates findDuplicate error "_s).size(), 1);
    EXPECT_EQ(cache.count(), 0u);
}

TEST_F(DuplicateCacheTest, ClearRemovesEverything)
{
    cache.setDuplicate(referenceOf("bytes"), zqNewUID());
    EXPECT_EQ(cache.lookup(keyOf("claimed")), std::nullopt);
    cache.clear();
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.lookup(keyOf("bytes")), std::nullopt);
}

TEST_F(DuplicateCacheTest, FailedFetchRegistersNothingAndStillLogsTheCount)
{
    saveDocument(referenceOf("bytes"));
    save();
    // With its store detached, the context has nothing to fetch from, which makes the fill fail
    // after a successful save.
    store->removeFromCoordinator();
    ZqLogRecorder log;
    cache.duplicatesFillCache(*main);
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(log.messages(ZqLogLevel_warning, u"#duplicates CoreData"_s).size(), 1);
    EXPECT_EQ(log.messages(ZqLogLevel_info, u"#duplicates Duplicates cache filled with 0 items"_s).size(), 1);
}

// Checksums of every length and alphabet are keys like any other: recorded, found, released, removed and
// counted alike, never mistaken for one another.
TEST_F(DuplicateCacheTest, ChecksumsOfAnyLengthAndAlphabetAreKeysAlike)
{
    const QString holder = zqNewUID();
    const QStringList checksums{u"x"_s,
                                QString(47, u'a'),
                                QString(48, u'a'),
                                QString(47, u'a') + u"\u00fc"_s,
                                QString::fromUtf8("pr\xc3\xbc"
                                                  "fsumme"),
                                QString(100, u'Z')};
    for (const QString &checksum : checksums)
        cache.setDuplicate(zqAssetUrl(clientId, 1, u"a.pdf"_s, u"application/pdf"_s, 9, checksum), holder);
    EXPECT_EQ(cache.count(), std::size_t(checksums.size()));
    for (const QString &checksum : checksums) {
        SCOPED_TRACE(checksum.toStdString());
        EXPECT_EQ(cache.lookup({9, checksum}), holder);
        // The same checksum with size 10 is another key, so this misses and claims it under the
        // uid passed in. Releasing it with that uid makes the key new again for the next caller.
        EXPECT_EQ(cache.lookup({10, checksum}, u"claimant"_s), std::nullopt);
        EXPECT_EQ(cache.lookup({10, checksum}), u"claimant"_s);
        cache.release({10, checksum}, u"claimant"_s);
        EXPECT_EQ(cache.lookup({10, checksum}, u"second"_s), std::nullopt);
    }
    EXPECT_EQ(cache.lookup({9, QString(46, u'a')}, u"claimant"_s), std::nullopt);
    // Six recorded at size 9, six claimed at size 10 and the one with 46 letters make 13. Removing
    // the holder drops the first six and leaves 7.
    EXPECT_EQ(cache.count(), std::size_t(2 * checksums.size() + 1));
    cache.removeDuplicates(holder);
    EXPECT_EQ(cache.count(), std::size_t(checksums.size() + 1));
    EXPECT_EQ(cache.lookup({9, checksums.first()}, u"after"_s), std::nullopt);
}
