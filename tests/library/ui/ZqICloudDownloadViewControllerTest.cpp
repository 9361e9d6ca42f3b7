// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ui/ZqICloudDownloadViewController.h"

#include "foundation/ZqLocalizedString.h"
#include "library/ZqICloudDownload.h"
#include "model/ZqCloudProvider.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

namespace
{

// The first of the folder's three files arrives after its first status read; the others never do.
class OneOfThreeProvider : public ZqCloudProvider
{
public:
    // fetch_add returns the count before adding. The first read of 0.dat gets 0 and reports
    // notDownloaded, the second gets 1 and reports current. The name is compared first, so reads
    // of other files do not count.
    std::optional<DownloadStatus> downloadStatus(const QUrl &fileUrl) const override
    {
        if (fileUrl.fileName() == QStringLiteral("0.dat") && firstReads.fetch_add(1) > 0)
            return DownloadStatus::current;
        return DownloadStatus::notDownloaded;
    }

    // Mutable because the const status method counts with it, atomic so that reads from several
    // threads are counted correctly.
    mutable std::atomic<int> firstReads{0};

    // Reports a running download for every file, also for the two that do not arrive, so the
    // download stays unfinished until it is cancelled.
    bool isDownloading(const QUrl &) const override { return true; }

    void startDownloading(const QUrl &) override {}

    // Without a watch no change is announced, so progress can be noticed only by polling. The test
    // therefore sets a short poll interval.
    std::unique_ptr<Watch> watch(const QUrl &, std::function<void()>) override { return nullptr; }
};

// Takes the view from scanning to 1 of 3 files and then cancels with Escape, counting how often
// onCancel runs.
TEST(ZqICloudDownloadViewControllerTest, ShowsScanningThenDownloadedOfTotalAndEscapeCancels)
{
    QTemporaryDir folder;
    // Creates 0.dat, 1.dat and 2.dat, all empty: the provider decides by name, not by content.
    for (int i = 0; i < 3; ++i) {
        QFile file(folder.filePath(QStringLiteral("%1.dat").arg(i)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto download = std::make_shared<ZqICloudDownload>(std::make_shared<OneOfThreeProvider>());
    download->setPollIntervalMs(5);
    int cancelled = 0;
    download->onCancel = [&cancelled] { ++cancelled; };
    ZqICloudDownloadViewController controller(download);
    QWidget *view = controller.view();
    view->resize(600, 400);
    view->show();
    auto *state = view->findChild<QStackedWidget *>();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->currentIndex(), 0); // scanning

    download->startDownload(QUrl::fromLocalFile(folder.path()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return download->downloadedFiles() == 1; }, 5000));
    EXPECT_EQ(state->currentIndex(), 1);
    auto *bar = view->findChild<QProgressBar *>(QStringLiteral("progress"));
    EXPECT_EQ(bar->value(), 1);
    EXPECT_EQ(bar->maximum(), 3);
    EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("progressText"))->text(),
              zqLocalizedFormat(QStringLiteral("icloud.download.progress"),
                                {QVariant::fromValue(qint64(1)), QVariant::fromValue(qint64(3))}));
    // The numbers are filled in by position, so the localized text has to name the downloaded
    // count before the total. A text without %2 fails as well, as indexOf then gives -1.
    EXPECT_TRUE(zqLocalized(QStringLiteral("icloud.download.progress")).indexOf(QStringLiteral("%1"))
                < zqLocalized(QStringLiteral("icloud.download.progress")).indexOf(QStringLiteral("%2")));

    // Escape must run onCancel at once, while finished has to arrive later through the event loop:
    // wait() counts only signals emitted after it starts.
    QSignalSpy finished(download.get(), &ZqICloudDownload::finished);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_TRUE(download->isCancelled());
    EXPECT_EQ(cancelled, 1);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(cancelled, 1); // nothing more after the user's cancel
}

} // namespace
