// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/web/WebPagePdfPrinter.h"

#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "support/PdfTextOf.h"
#include "support/SilentServer.h"
#include "support/TestFiles.h"

#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

using Options = WebPagePdfPrinter::Options;

// Prints with a fresh printer and waits for its one finished signal.
template <typename Start>
std::optional<QByteArray> printAndWait(Options options, Start start, int *blocked = nullptr)
{
    // The printer lives only inside this helper, so whatever a test needs from it has to be read
    // before the return. A test that also wants the failure reason must therefore build its own
    // printer.
    WebPagePdfPrinter printer(options);
    // The spy has to be connected before start runs. Its wait counts only signals that arrive
    // while it is waiting, so a printer that emitted finished inside start would still end in a
    // timeout here.
    QSignalSpy finished(&printer, &WebPagePdfPrinter::finished);
    start(printer);
    // EXPECT is used because ASSERT macros return without a value and cannot stand in a function
    // that returns one. After a timeout the helper goes on and returns whatever pdf() holds.
    EXPECT_TRUE(finished.wait(90'000));
    EXPECT_EQ(finished.count(), 1);
    // The count is read after the wait, when the loads of the page have been decided, and before
    // the printer is destroyed.
    if (blocked)
        *blocked = printer.blockedLoads();
    return printer.pdf();
}

std::optional<QByteArray> printHtml(const QString &html, Options options = {}, int *blocked = nullptr)
{
    // The lambda may capture html by reference because printAndWait calls it before returning.
    return printAndWait(
        options,
        [&](WebPagePdfPrinter &printer) { printer.printHtml(html.toUtf8()); },
        blocked);
}

} // namespace

TEST(WebPagePdfPrinterTest, LongTextGivesSeveralA4Pages)
{
    // The 300 short paragraphs are far more than three pages hold, and the marker in the last one
    // shows that the text is not cut off at a page end.
    QString html = u"<html><body>"_s;
    for (int i = 0; i < 300; ++i)
        html += u"<p>Paragraph %1 of the long receipt</p>"_s.arg(i);
    html += u"<p>FinalLine</p></body></html>"_s;
    const std::optional<QByteArray> pdf = printHtml(html);
    ASSERT_TRUE(pdf);
    PdfDocument document(*pdf);
    EXPECT_GT(document.pageCount(), 3);
    // A4 is 210 by 297 mm. At 72 points to 25.4 mm that is 595.28 by 841.89 points, and the
    // tolerance of one point allows for rounding to whole units.
    const QRectF box = document.page(0)->mediaBox();
    EXPECT_NEAR(box.width(), 595.3, 1.0);
    EXPECT_NEAR(box.height(), 841.9, 1.0);
    EXPECT_TRUE(pdfTextOf(*pdf).contains(u"FinalLine"_s));
}

TEST(WebPagePdfPrinterTest, BackgroundsArePrintedOnlyWhenAsked)
{
    for (const bool printsBackgrounds : {true, false}) {
        SCOPED_TRACE(printsBackgrounds);
        Options options;
        options.printsBackgrounds = printsBackgrounds;
        const std::optional<QByteArray> pdf =
            printHtml(u"<html><body style=\"margin:0\"><div style=\"background:#ff0000;height:400px\">"
                      u"Coloured</div></body></html>"_s,
                      options);
        ASSERT_TRUE(pdf);
        PdfDocument document(*pdf);
        // The image is about a fifth of the A4 size in points. Row 168 / 6 = 28 therefore lies
        // about 140 points down the page, within the block, whose 400 CSS pixels are 300 points
        // high. The middle column keeps clear of the word at the left edge.
        const QImage image = document.page(0)->render(QSize(119, 168));
        const QColor inside = image.pixelColor(image.width() / 2, image.height() / 6);
        // White paper also has a red value above 200, so only the low green value tells the red
        // block from an unprinted background.
        EXPECT_EQ(inside.red() > 200 && inside.green() < 80, printsBackgrounds)
            << inside.name().toStdString();
    }
}

TEST(WebPagePdfPrinterTest, PageLargerThanADataUrlPrints)
{
    // Mails with inlined pictures are often larger than the 2 MB a data URL may carry.
    const QString filler = QString(3 * 1024 * 1024, u'x');
    // The filler stands in an HTML comment: it adds 3,145,728 bytes to the page but no text to the
    // layout, so the run stays short and the PDF small.
    const std::optional<QByteArray> pdf =
        printHtml(u"<html><body><p>BigPage</p><!--"_s + filler + u"--></body></html>"_s);
    ASSERT_TRUE(pdf);
    EXPECT_TRUE(pdfTextOf(*pdf).contains(u"BigPage"_s));
}

TEST(WebPagePdfPrinterTest, PictureThatNeverArrivesPrintsAfterTheWait)
{
    SilentServer server;
    Options options;
    options.pictureWait = std::chrono::milliseconds(2'000);
    // The clock starts before the printer exists, so the elapsed time also holds its start and the
    // page load. That is why only a lower bound is checked.
    QElapsedTimer clock;
    clock.start();
    const std::optional<QByteArray> pdf =
        printHtml(u"<html><body><p>WaitedText</p><img src=\"%1\"></body></html>"_s.arg(
                      server.url(u"/never.png"_s).toString()),
                  options);
    ASSERT_TRUE(pdf);
    EXPECT_GE(clock.elapsed(), 2'000);
    // Without a connection the picture would never have been asked for, and the test would say
    // nothing about the wait.
    EXPECT_GE(server.connectionCount(), 1);
    EXPECT_TRUE(pdfTextOf(*pdf).contains(u"WaitedText"_s));
}

TEST(WebPagePdfPrinterTest, WithoutRemoteLoadsNoRequestLeaves)
{
    SilentServer server;
    Options options;
    options.allowsRemoteLoads = false;
    int blocked = 0;
    // The two-argument form of arg fills both places in one pass, so a percent sequence inside the
    // first address is not taken for a place marker.
    const std::optional<QByteArray> pdf = printHtml(
        u"<html><body><p>MailText</p><img src=\"%1\"><link rel=stylesheet href=\"%2\"></body></html>"_s.arg(
            server.url(u"/pixel.png"_s).toString(),
            server.url(u"/style.css"_s).toString()),
        options,
        &blocked);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(server.connectionCount(), 0);
    // The page names two remote addresses, but only a lower bound is asked of the counter. The
    // strict check is the one on the server, which must see no connection at all.
    EXPECT_GE(blocked, 1);
    EXPECT_TRUE(pdfTextOf(*pdf).contains(u"MailText"_s));
}

TEST(WebPagePdfPrinterTest, LocalFilesAndScriptsStayOut)
{
    QTemporaryDir folder;
    const QString secretPath = folder.filePath(u"secret.html"_s);
    // The file really exists and can be read, so its text can be absent from the PDF only because
    // the page was kept from loading it.
    writeTestFile(secretPath, "<html><body>SecretFileText</body></html>");
    const QString html = u"<html><body><p>VisibleText</p>"
                         u"<iframe src=\"%1\"></iframe><img src=\"%1\">"
                         u"<script>document.body.appendChild(document.createTextNode('ScriptRan'));</script>"
                         u"</body></html>"_s.arg(QUrl::fromLocalFile(secretPath).toString());
    const std::optional<QByteArray> pdf = printHtml(html);
    ASSERT_TRUE(pdf);
    const QString text = pdfTextOf(*pdf);
    // This check gives the next two their meaning, since a blank PDF would satisfy them as well.
    EXPECT_TRUE(text.contains(u"VisibleText"_s));
    EXPECT_FALSE(text.contains(u"SecretFileText"_s));
    // The word also stands in the source of the script, but script source is not rendered. It
    // could reach the PDF only if the script had run.
    EXPECT_FALSE(text.contains(u"ScriptRan"_s));
}

TEST(WebPagePdfPrinterTest, AddressesThatGiveNoPageFail)
{
    QTemporaryDir folder;
    const QString localPath = folder.filePath(u"page.html"_s);
    writeTestFile(localPath, "<html><body>LocalPage</body></html>");
    // The three addresses fail in different ways: a closed port, a local file that exists and is
    // readable, and a scheme for built-in resources. Each must end with no PDF and with a reason.
    for (const QUrl &url :
         {closedLoopbackUrl(u"/invoice"_s), QUrl::fromLocalFile(localPath), QUrl(u"qrc:/x.html"_s)}) {
        SCOPED_TRACE(url.toString().toStdString());
        WebPagePdfPrinter printer{Options{}};
        QSignalSpy finished(&printer, &WebPagePdfPrinter::finished);
        printer.printUrl(url);
        // A failure also has to be announced through finished. A caller that waits for the signal
        // would otherwise hang until its own timeout.
        ASSERT_TRUE(finished.wait(90'000));
        EXPECT_FALSE(printer.pdf());
        EXPECT_FALSE(printer.failureReason().isEmpty());
    }
}
