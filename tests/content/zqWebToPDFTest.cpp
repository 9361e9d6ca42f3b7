// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/zqWebToPDF.h"

#include "foundation/ZqAppFolders.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/web/WebPagePdfPrinter.h"
#include "support/PdfTextOf.h"
#include "support/SilentServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <future>

using namespace Qt::StringLiterals;

namespace
{

// Runs the conversion on a thread of its own, as the import does, while the main thread serves the page.
std::optional<QByteArray> convert(const zqWebToPDF &converter, const zqWebToPDF::LoadAction &action)
{
    std::future<std::optional<QByteArray>> result =
        std::async(std::launch::async, [&] { return converter.performSync(action); });
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                        120'000));
    return result.get();
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

TEST(zqWebToPDFTest, EachKindOfPageGivesAPdfAndLeavesNoFile)
{
    const QString tempFolder = zqAppTempFolder().toLocalFile();
    const QStringList before = entriesOf(tempFolder);
    const QString html = u"<html><body><p>Total 12.50 EUR</p></body></html>"_s;
    for (const zqWebToPDF::LoadAction &action :
         {zqWebToPDF::htmlStringLoadAction(html), zqWebToPDF::htmlDataLoadAction(html.toUtf8())}) {
        const std::optional<QByteArray> pdf = convert(zqWebToPDF(), action);
        ASSERT_TRUE(pdf);
        EXPECT_EQ(PdfDocument(*pdf).pageCount(), 1);
        EXPECT_TRUE(pdfTextOf(*pdf).contains(u"Total 12.50 EUR"_s));
    }
    EXPECT_EQ(entriesOf(tempFolder), before);
}

TEST(zqWebToPDFTest, PictureThatNeverArrivesGivesThePageAfterTheTimeout)
{
    SilentServer server;
    QElapsedTimer clock;
    clock.start();
    const std::optional<QByteArray> pdf =
        convert(zqWebToPDF(),
                zqWebToPDF::htmlStringLoadAction(
                    u"<p>Waiting receipt</p><img src=\"%1\">"_s.arg(server.url(u"/logo.png"_s).toString())));
    ASSERT_TRUE(pdf);
    EXPECT_GE(clock.elapsed(), 10'000);
    EXPECT_TRUE(pdfTextOf(*pdf).contains(u"Waiting receipt"_s));
}

TEST(zqWebToPDFTest, UnreachableAddressGivesNoPdf)
{
    EXPECT_FALSE(convert(zqWebToPDF(), zqWebToPDF::urlRequestLoadAction(closedLoopbackUrl(u"/bill"_s))));
}

TEST(zqWebToPDFTest, BusyMainThreadEndsTheWaitWithoutBlockingOnTheCleanUp)
{
    zqWebToPDF converter;
    converter.loadLimit = std::chrono::milliseconds(500);
    converter.timeoutSeconds = 0.2;
    // The main thread serves nothing while it waits here, as when it is busy: the caller gives up on its
    // own and leaves the clean-up queued.
    std::future<std::optional<QByteArray>> result = std::async(std::launch::async, [&] {
        return converter.performSync(zqWebToPDF::htmlStringLoadAction(u"<p>never started</p>"_s));
    });
    ASSERT_EQ(result.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_FALSE(result.get());
    // The run queued meanwhile finds itself abandoned and starts no page.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(QCoreApplication::instance()->findChildren<WebPagePdfPrinter *>().isEmpty());
}
