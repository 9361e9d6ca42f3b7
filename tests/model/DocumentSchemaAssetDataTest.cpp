// SPDX-License-Identifier: AGPL-3.0-or-later
#include "FakeDocumentLibrary.h"
#include "ModelTestSupport.h"
#include "model/DocumentSchema.h"
#include "model/ZqAssetLoadingTracker.h"
#include "support/HelpSourcesScope.h"
#include "support/ZqLogRecorder.h"

#include <QFile>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

namespace
{

// Checks how a document loads the bytes of its asset: from the library's cache, from the stored
// file after a checksum comparison, or lazily when the file may still be in the cloud. The fixture
// installs a fake library and a tracker that is fed by a fake cloud provider and a clock that
// doesn't run, so loading states change through the calls a test makes and not with time. A test
// stores a document, then damages, removes or hides the stored file, and compares the returned
// bytes, the log lines and the tracked state.
const QByteArray pdfBytes = QByteArrayLiteral("%PDF-1.4 a small receipt\n%%EOF\n");

// Every stored file is still with the cloud service until the test says it arrived.
class CloudProvider : public ZqCloudProvider
{
public:
    // No value stands for a file that is not a cloud item, which is also the default here.
    std::optional<DownloadStatus> downloadStatus(const QUrl &) const override { return status; }

    bool isDownloading(const QUrl &) const override { return downloading; }

    void startDownloading(const QUrl &) override
    {
        // Counts the request and reports a running download from now on; a second lazy load is
        // checked against both.
        ++requests;
        downloading = true;
    }

    // Drops the callback, so the provider never announces an arrival. The caller still gets a
    // watch object to hold.
    std::unique_ptr<Watch> watch(const QUrl &, std::function<void()>) override
    {
        return std::make_unique<Watch>();
    }

    std::optional<DownloadStatus> status;
    bool downloading = false;
    int requests = 0;
};

// Discards the callback of each timer, so no timeout changes a state during a test and nothing has
// to wait.
class StoppedClock : public ZqLoadingClock
{
public:
    std::unique_ptr<Timer> singleShot(std::chrono::milliseconds, std::function<void()>) override
    {
        return std::make_unique<Timer>();
    }
};

class DocumentSchemaAssetDataTest : public ModelFixture
{
protected:
    DocumentSchemaAssetDataTest()
    {
        // The tracker is installed for the whole process, which is why the destructor takes it out
        // again; otherwise it would still be in place for the next test.
        zqSetAssetLoadingTracker(tracker);
        // Keeps storing from filling the cache, so that a later load has to go to the file.
        library->cacheStoredBytes = false;
    }

    ~DocumentSchemaAssetDataTest() override { zqSetAssetLoadingTracker(nullptr); }

    // A document whose PDF is stored in the library's files only.
    DocumentSchema storedDocument(const QByteArray &bytes = pdfBytes)
    {
        DocumentSchema document = insert<DocumentSchema>();
        document.zqSetAssetData(bytes, QStringLiteral("Scan"), QStringLiteral("application/pdf"));
        return document;
    }

    // The order of these members matters: the tracker is built from the provider, and the scope
    // from the library. The scope comes last and so is destroyed first, while the library still
    // exists.
    std::shared_ptr<CloudProvider> provider = std::make_shared<CloudProvider>();
    std::shared_ptr<ZqAssetLoadingTracker> tracker =
        std::make_shared<ZqAssetLoadingTracker>(provider, std::make_shared<StoppedClock>());
    std::shared_ptr<FakeDocumentLibrary> library = std::make_shared<FakeDocumentLibrary>();
    OpenLibraryScope open{library};
};

TEST_F(DocumentSchemaAssetDataTest, StoredBytesAreReadBackVerified)
{
    const DocumentSchema document = storedDocument();
    // With a filled cache the loads below could succeed without touching the file.
    ASSERT_EQ(library->cache.count(), 0);
    ZqLogRecorder log;
    EXPECT_EQ(document.zqAssetData(), pdfBytes);
    EXPECT_EQ(document.zqAssetDataLazy(), pdfBytes);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(tracker->hasState(*document.zqAsset())); // a plain load creates no state
}

TEST_F(DocumentSchemaAssetDataTest, ChangedByteGivesNoneAndOneChecksumLine)
{
    const DocumentSchema document = storedDocument();
    const QString path = library->storedFilePath(*document.zqAsset());
    QByteArray damaged = pdfBytes;
    // Replaces the 1 of the version number. The length stays the same, so the damage shows in the
    // content alone.
    damaged[5] = 'X';
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(damaged);
    file.close();
    // A verified load would set the state to ready, so starting from failed makes an unwanted
    // change visible at the end.
    tracker->setState(*document.zqAsset(), ZqAssetLoadingState::failed);

    const HelpSourcesScope help(HelpSourcesScope::site());
    // Recording begins after the setup, so the single line expected below comes from the load.
    ZqLogRecorder log;
    EXPECT_EQ(document.zqAssetData(), std::nullopt);
    const std::vector<ZqLogRecorder::Line> lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, ZqLogLevel_userWarn);
    EXPECT_EQ(lines[0].message, QStringLiteral("Checksum mismatch for asset: ") + *document.zqAsset());
    EXPECT_EQ(lines[0].userInfo.toUrl().fragment(), QStringLiteral("errchecksum"));
    EXPECT_EQ(lines[0].userInfo.toUrl().toString(),
              QStringLiteral("https://help.example.net/help?ref=app#errchecksum"));
    EXPECT_EQ(document.zqAssetLoadingState(), ZqAssetLoadingState::failed); // a failed load changes nothing
}

TEST_F(DocumentSchemaAssetDataTest, CacheHitNeedsNoStorageAndNoCheck)
{
    const DocumentSchema document = storedDocument();
    const QString reference = *document.zqAsset();
    // Bytes that do not match the checksum prove the cache is trusted as it is.
    library->cache.put(reference, QByteArrayLiteral("cached"));
    // Takes the file storage away as well, so the bytes can come from nowhere but the cache, for
    // the lazy load too.
    library->storage = false;
    ZqLogRecorder log;
    EXPECT_EQ(document.zqAssetData(), QByteArrayLiteral("cached"));
    EXPECT_EQ(document.zqAssetDataLazy(), QByteArrayLiteral("cached"));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(DocumentSchemaAssetDataTest, NoLibraryOrNoReferenceGivesNoneSilently)
{
    DocumentSchema document = storedDocument();
    // The bytes are ready in the cache, so an empty answer is due to the missing library and not
    // to missing data.
    library->cache.put(*document.zqAsset(), pdfBytes);
    ZqLogRecorder log;
    zqSetTestOpenLibrary(nullptr);
    EXPECT_EQ(document.zqAssetData(), std::nullopt);
    EXPECT_EQ(document.zqAssetToData(document.zqAssetOriginal(), false), std::nullopt);
    zqSetTestOpenLibrary(library);
    // A null string and no value at all are treated alike, and neither is logged.
    EXPECT_EQ(document.zqAssetToData(QString(), false), std::nullopt);
    EXPECT_EQ(document.zqAssetToData(std::nullopt, true), std::nullopt);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(DocumentSchemaAssetDataTest, ReleasedLibraryCountsAsNone)
{
    const DocumentSchema document = storedDocument();
    library->cache.put(*document.zqAsset(), pdfBytes);
    {
        // The block's end drops the last shared pointer to this library. The setter must therefore
        // not keep it alive, and the fixture's own library, whose cache holds the bytes, must not
        // step in for it.
        auto other = std::make_shared<FakeDocumentLibrary>();
        zqSetTestOpenLibrary(other);
    }
    EXPECT_EQ(zqCurrentDocumentLibrary(), nullptr);
    EXPECT_EQ(document.zqAssetData(), std::nullopt);
}

// The name is both part of the test's name and the key the test body compares to choose what to
// break, so a renamed case has to be changed in both places.
struct FailureCase {
    const char *name;
    const char *expectedPrefix;
    const char *anchor; // empty: no help link
};

class DocumentSchemaAssetDataFailureTest : public DocumentSchemaAssetDataTest,
                                           public testing::WithParamInterface<FailureCase>
{
};

TEST_P(DocumentSchemaAssetDataFailureTest, LogsOneUserWarningWithItsHelpLink)
{
    const FailureCase &c = GetParam();
    DocumentSchema document = storedDocument();
    const QString name = QString::fromLatin1(c.name);
    QString reference = *document.zqAsset();
    if (name == QLatin1String("invalid")) {
        // This reference can't be parsed into its parts. The other two cases keep the good
        // reference and break what lies behind it.
        reference = QStringLiteral("asset:///only-client");
    } else if (name == QLatin1String("missing")) {
        ASSERT_TRUE(QFile::remove(library->storedFilePath(reference)));
    } else if (name == QLatin1String("noStorage")) {
        library->storage = false;
    }
    const HelpSourcesScope help(HelpSourcesScope::site());
    ZqLogRecorder log;
    // The plain and the lazy load both have to warn, hence the two user lines expected below.
    for (bool lazy : {false, true}) {
        SCOPED_TRACE(lazy);
        EXPECT_EQ(document.zqAssetToData(reference, lazy), std::nullopt);
    }
    std::vector<ZqLogRecorder::Line> userLines;
    for (const ZqLogRecorder::Line &line : log.lines()) {
        // Lines of other levels are allowed and skipped.
        if (line.level == ZqLogLevel_userWarn)
            userLines.push_back(line);
    }
    ASSERT_EQ(userLines.size(), 2u);
    for (const ZqLogRecorder::Line &line : userLines) {
        // Compares the beginning only, because an error text may follow the reference.
        EXPECT_TRUE(line.message.startsWith(QString::fromLatin1(c.expectedPrefix) + reference))
            << qPrintable(line.message);
        // For a case without help link the fragment is empty, which equals the empty anchor.
        EXPECT_EQ(line.userInfo.toUrl().fragment(), QString::fromLatin1(c.anchor));
    }
    // Even the lazy load leaves no state behind when it fails for one of these reasons.
    EXPECT_FALSE(tracker->hasState(reference));
}

// The last two cases differ in what is gone: the file itself, or the storage it would be read
// from. Each has its own message but the same help anchor.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    DocumentSchemaAssetDataFailureTest,
    testing::Values(FailureCase{"invalid", "Invalid asset info for asset: ", ""},
                    FailureCase{"missing", "Error reading data for asset: ", "errnotfound"},
                    FailureCase{"noStorage", "Error reading asset data for asset: ", "errnotfound"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DocumentSchemaAssetDataTest, ReadErrorNamesTheErrorInItsLine)
{
    const DocumentSchema document = storedDocument();
    ASSERT_TRUE(QFile::remove(library->storedFilePath(*document.zqAsset())));
    ZqLogRecorder log;
    EXPECT_EQ(document.zqAssetData(), std::nullopt);
    // One line in all, with the system's error text at its end; the failure cases above check just
    // its beginning.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].message,
              QStringLiteral("Error reading data for asset: ") + *document.zqAsset()
                  + QStringLiteral(", error: The file does not exist."));
}

TEST_F(DocumentSchemaAssetDataTest, LazyLoadOfFileStillInTheCloudStartsOneDownload)
{
    DocumentSchema document = storedDocument();
    // The stored file is on disk all the time; the provider merely says it isn't. That is why the
    // lazy load gives nothing while the plain one below succeeds.
    provider->status = ZqCloudProvider::DownloadStatus::notDownloaded;
    QSignalSpy changes(tracker.get(), &ZqAssetLoadingTracker::stateChanged);

    EXPECT_EQ(document.zqAssetDataLazy(), std::nullopt);
    EXPECT_EQ(document.zqAssetLoadingState(), ZqAssetLoadingState::downloading);
    EXPECT_EQ(provider->requests, 1);
    EXPECT_TRUE(tracker->isWatching(*document.zqAsset()));
    EXPECT_EQ(document.zqAssetDataLazy(), std::nullopt); // a running download is not asked for again
    EXPECT_EQ(provider->requests, 1);

    // The plain read does not ask the service; a verified load makes the asset ready again.
    EXPECT_EQ(document.zqAssetData(), pdfBytes);
    EXPECT_EQ(document.zqAssetLoadingState(), ZqAssetLoadingState::ready);
    EXPECT_EQ(changes.count(), 3);

    // The provider's downloading flag is still set, yet the status alone lets the lazy load go
    // ahead.
    provider->status = ZqCloudProvider::DownloadStatus::current;
    EXPECT_EQ(document.zqAssetDataLazy(), pdfBytes);
}

TEST_F(DocumentSchemaAssetDataTest, LocalFileLoadsLazilyWithoutState)
{
    provider->status = std::nullopt; // not a cloud item
    const DocumentSchema document = storedDocument();
    EXPECT_EQ(document.zqAssetDataLazy(), pdfBytes);
    EXPECT_FALSE(tracker->hasState(*document.zqAsset()));
    // A file that is no cloud item must not cause a download request.
    EXPECT_EQ(provider->requests, 0);
}

TEST_F(DocumentSchemaAssetDataTest, StateBelongsToTheReferenceNotTheDocument)
{
    DocumentSchema first = storedDocument();
    DocumentSchema second = insert<DocumentSchema>();
    // Two documents now share one reference, so a state set through one is seen through the other.
    second.setZqAsset(first.zqAsset());
    DocumentSchema without = insert<DocumentSchema>();

    QSignalSpy changes(tracker.get(), &ZqAssetLoadingTracker::stateChanged);
    // Without a reference there is nothing to attach a state to: the call is ignored, no signal is
    // sent, and the state still reads as ready.
    without.setZqAssetLoadingState(ZqAssetLoadingState::failed);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(without.zqAssetLoadingState(), ZqAssetLoadingState::ready);

    first.setZqAssetLoadingState(ZqAssetLoadingState::downloading);
    EXPECT_EQ(second.zqAssetLoadingState(), ZqAssetLoadingState::downloading);
    EXPECT_EQ(changes.count(), 1);
}

// The data and the loading state are derived from the asset reference, so an observer of them has
// to be told when that key changes.
TEST_F(DocumentSchemaAssetDataTest, DependentKeysFollowTheAsset)
{
    const QStringList asset{QStringLiteral("asset")};
    EXPECT_EQ(DocumentSchema::keyPathsForValuesAffectingZqAssetData(), asset);
    EXPECT_EQ(DocumentSchema::keyPathsForValuesAffectingZqAssetDataLazy(), asset);
    EXPECT_EQ(DocumentSchema::keyPathsForValuesAffectingZqAssetLoadingState(), asset);
}

} // namespace
