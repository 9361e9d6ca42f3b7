// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ZRImportOperationProbe.h"
#include "import/ImportError.h"
#include "import/ZRImportOperation.h"
#include "library/ZRDorvaneLibrary.h"
#include "model/ZqCloudProvider.h"
#include "support/ZqLogRecorder.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::StringLiterals;

namespace
{

// A cloud service whose file arrives after a number of looks, or never.
class ScriptedCloud : public ZqCloudProvider
{
public:
    // An empty result stands for a file that is not in the cloud. Otherwise each call counts as
    // one look.
    std::optional<DownloadStatus> downloadStatus(const QUrl &) const override
    {
        if (!inCloud)
            return std::nullopt;
        // The count rises before it is compared: with 3, looks one to three report notDownloaded
        // and the fourth reports current; with 0 the first look is already current.
        return ++looks > looksUntilCurrent ? DownloadStatus::current : DownloadStatus::notDownloaded;
    }

    bool isDownloading(const QUrl &) const override { return alreadyDownloading; }

    void startDownloading(const QUrl &) override { ++starts; }

    // Without a watch no change is announced, so the waiting code has to look again by itself.
    std::unique_ptr<Watch> watch(const QUrl &, std::function<void()>) override { return nullptr; }

    bool inCloud = true;
    bool alreadyDownloading = false;
    int looksUntilCurrent = 0;
    // Mutable because downloadStatus is const and still has to count.
    mutable std::atomic<int> looks = 0;
    std::atomic<int> starts = 0;
};

class ZRImportCloudWaitTest : public ::testing::Test
{
protected:
    void SetUp() override { ZRImportOperation::setCloudProvider(cloud); }

    // The provider is set for the whole class, so it is removed before other tests run.
    void TearDown() override { ZRImportOperation::setCloudProvider(nullptr); }

    // Turns the outcome into a value: empty when the call returns normally, otherwise the case of
    // the ImportError it threw.
    std::optional<ImportError::Case> ensure()
    {
        try {
            ZRImportOperationProbe::run(*operation)
                .ensureICloudFileIsDownloaded(QUrl::fromLocalFile(u"/data/invoice.pdf"_s));
        } catch (const ImportError &error) {
            return error.errorCase();
        }
        return std::nullopt;
    }

    std::shared_ptr<ScriptedCloud> cloud = std::make_shared<ScriptedCloud>();
    std::shared_ptr<ZRDorvaneLibrary> library = std::make_shared<ZRDorvaneLibrary>();
    std::shared_ptr<ZRImportOperation> operation = std::make_shared<ZRImportOperation>(library);
    ZqLogRecorder log;
};

TEST_F(ZRImportCloudWaitTest, LocalAndCurrentFilesAreReadAtOnce)
{
    // The first round has no cloud status at all, the second is current at its first look.
    for (bool inCloud : {false, true}) {
        cloud->inCloud = inCloud;
        EXPECT_EQ(ensure(), std::nullopt);
    }
    EXPECT_EQ(cloud->starts, 0);
    EXPECT_TRUE(log.matching(u"iCloud"_s).empty());
}

TEST_F(ZRImportCloudWaitTest, PlaceholderIsDownloadedAndWaitedFor)
{
    cloud->looksUntilCurrent = 3;
    EXPECT_EQ(ensure(), std::nullopt);
    // The file is looked at several times, but the download is requested only once.
    EXPECT_EQ(cloud->starts, 1);
    EXPECT_EQ(log.messages(ZqLogLevel_info, u"#import iCloud"_s),
              (QStringList{u"#import iCloud file needs download: invoice.pdf"_s,
                           u"#import iCloud download complete: invoice.pdf"_s}));
    // This line has "Started" before "iCloud", so the filter above does not match it and it is
    // checked separately.
    EXPECT_EQ(log.messages(ZqLogLevel_info, u"#import Started iCloud download for: invoice.pdf"_s).size(), 1);
}

TEST_F(ZRImportCloudWaitTest, RunningDownloadIsNotStartedAgain)
{
    cloud->looksUntilCurrent = 2;
    // A download that is already running has to be waited for without a second request.
    cloud->alreadyDownloading = true;
    EXPECT_EQ(ensure(), std::nullopt);
    EXPECT_EQ(cloud->starts, 0);
}

TEST_F(ZRImportCloudWaitTest, CancellingEndsTheWait)
{
    // So many looks that the file does not arrive during the test; only the cancellation, set
    // before the wait begins, can end it.
    cloud->looksUntilCurrent = 1'000'000;
    operation->cancel();
    EXPECT_EQ(ensure(), ImportError::Case::operationCancelled);
}

} // namespace
