// SPDX-License-Identifier: AGPL-3.0-or-later
// dk_script_timing [OUT.pdf]: how long the feature and e-invoice scripts take on a 20-page input (the goal:
// well within the 10 s time limit), and the feature script on a one-page receipt (goal: under 50 ms). With a
// file name, the rendered invoice is written there to look at.
#include "HeadlessTool.h"
#include "content/JavascriptEInvoiceAPI.h"
#include "content/JavascriptFeaturesAPI.h"
#include "platform/script/DataRegistry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <functional>
#include <thread>

using namespace Qt::StringLiterals;

namespace
{

// A page of about 50 lines of 8 words, with amounts and dates among them.
SmartFoundPage page(int number, int lines)
{
    // The name hides the function inside its own body; the result is built up here and returned by
    // value.
    SmartFoundPage page;
    page.size = SmartFoundSize{842, 595};
    QList<SmartFoundItem> items;
    for (int line = 0; line < lines; ++line) {
        const QStringList words{u"Position"_s,
                                QString::number(number * 100 + line),
                                u"Artikel"_s,
                                u"%1,%2"_s.arg(line + 1).arg(line % 100, 2, 10, QChar(u'0')),
                                u"EUR"_s,
                                u"%1.0%2.2024"_s.arg(1 + line % 28).arg(1 + line % 9),
                                u"Summe"_s,
                                u"1.234,56"_s};
        // Word boxes are estimated at 6 units a character with a gap of 5: "Position" spans 40 to
        // 88, so the next word starts at 93.
        double x = 40;
        for (const QString &word : words) {
            items.append(SmartFoundItem::make(word, QRectF(x, 40 + line * 15, word.size() * 6.0, 11)));
            x += word.size() * 6.0 + 5;
        }
    }
    page.items = items;
    return page;
}

// Runs the work once on the calling thread. Its result is lost unless the lambda stores it through
// a capture, as the PDF and the parsed invoice are below.
double milliseconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the QGuiApplication, which loads its platform plugin while it is
    // constructed.
    chooseOffscreenPlatformUnlessNamed();
    QGuiApplication app(argc, argv);
    SmartFoundDocument twenty;
    QList<SmartFoundPage> pages;
    for (int i = 0; i < 20; ++i)
        pages.append(page(i, 50));
    twenty.pages = pages;
    SmartFoundDocument receipt;
    receipt.pages = QList<SmartFoundPage>{page(0, 30)};

    JavascriptFeaturesLibrary library;
    library.currency = u"EUR"_s;
    library.settingsShare = JavascriptFeaturesLibrary::SharedSettings{{}, false, 20};
    JavascriptFeaturesAPI features;
    std::printf(
        "feature script, 20 pages of 400 words: swiftParseFeatures %.1f ms, swiftParseFound %.1f ms\n",
        milliseconds([&] { features.parseFeatures(twenty, library); }),
        milliseconds([&] { features.parseFound(twenty, library); }));
    // Starts above any real time, so the first run replaces it. The minimum of the runs is the one
    // least disturbed by other load on the machine.
    double best = 1e9;
    for (int i = 0; i < 20; ++i)
        best = std::min(best, milliseconds([&] { features.parseFeatures(receipt, library); }));
    std::printf("feature script, one receipt page of 240 words: %.2f ms (best of 20)\n", best);

    // A JSON invoice of 1000 lines renders to 20 pages; a CII invoice of 1000 lines is read.
    QVariantList lines;
    for (int i = 0; i < 1000; ++i)
        lines.append(QVariantMap{{u"name"_s, u"Artikel %1"_s.arg(i)},
                                 {u"quantity"_s, 1 + i % 3},
                                 {u"price"_s, 9.99 + i},
                                 {u"taxRate"_s, i % 2 ? 7 : 19}});
    const QVariantMap record{{u"id"_s, u"T-1"_s},
                             {u"date"_s, u"2024-01-31"_s},
                             {u"currency"_s, u"EUR"_s},
                             {u"lines"_s, lines}};
    // The API object is created, used and destroyed on this thread. The lambda borrows the record
    // and the application by reference, so both must outlive the thread.
    std::thread worker([&] {
        JavascriptEInvoiceAPI invoices;
        std::optional<QByteArray> pdf;
        const double render = milliseconds([&] { pdf = invoices.pdfFromJson(record); });
        std::printf("e-invoice script, 1000-line JSON invoice (20 pages) to PDF: %.1f ms, %lld bytes\n",
                    render,
                    static_cast<long long>(pdf ? pdf->size() : 0));
        // Format 102 is year, month and day without separators, so this is the same day as in the
        // JSON record.
        QByteArray xml =
            "<?xml version=\"1.0\"?><rsm:CrossIndustryInvoice xmlns:rsm=\"r\" xmlns:ram=\"a\" "
            "xmlns:udt=\"u\"><rsm:ExchangedDocument><ram:ID>T-1</ram:ID><ram:IssueDateTime>"
            "<udt:DateTimeString format=\"102\">20240131</udt:DateTimeString></ram:IssueDateTime>"
            "</rsm:ExchangedDocument><rsm:SupplyChainTradeTransaction>";
        for (int i = 0; i < 1000; ++i)
            xml += "<ram:IncludedSupplyChainTradeLineItem><ram:SpecifiedTradeProduct><ram:Name>Artikel "
                   + QByteArray::number(i)
                   + "</ram:Name></ram:SpecifiedTradeProduct><ram:SpecifiedLineTradeSettlement>"
                     "<ram:SpecifiedTradeSettlementLineMonetarySummation><ram:LineTotalAmount>10.00"
                     "</ram:LineTotalAmount></ram:SpecifiedTradeSettlementLineMonetarySummation>"
                     "</ram:SpecifiedLineTradeSettlement></ram:IncludedSupplyChainTradeLineItem>";
        // The totals agree with the lines above: 1000 times 10.00 is 10000.00, plus 1900.00 tax
        // makes 11900.00. A change to the line count or amount needs new totals here.
        xml += "<ram:ApplicableHeaderTradeSettlement><ram:InvoiceCurrencyCode>EUR</ram:InvoiceCurrencyCode>"
               "<ram:SpecifiedTradeSettlementHeaderMonetarySummation><ram:TaxTotalAmount>1900.00"
               "</ram:TaxTotalAmount><ram:GrandTotalAmount>11900.00</ram:GrandTotalAmount>"
               "</ram:SpecifiedTradeSettlementHeaderMonetarySummation></ram:ApplicableHeaderTradeSettlement>"
               "</rsm:SupplyChainTradeTransaction></rsm:CrossIndustryInvoice>";
        // Done outside the timed call, so only the parsing is measured. The name given here is the
        // one removed from the registry afterwards.
        const std::optional<QVariant> object = invoices.createNativeDataObject(xml, u"timing"_s);
        std::optional<QVariantMap> parsed;
        const double parse = milliseconds([&] {
            parsed =
                invoices.callBlockingReturningObject(QString::fromLatin1(JavascriptEInvoiceAPI::parseMethod),
                                                     {object.value_or(QVariant())});
        });
        DataRegistry::shared().remove(u"timing"_s);
        // "none" means that no object came back; an object without a gross prints empty text.
        std::printf("e-invoice script, 1000-line CII invoice read: %.1f ms, gross %s\n",
                    parse,
                    parsed ? qPrintable(parsed->value(u"gross"_s).toString()) : "none");
        // Without an argument the name is empty and nothing is written. The PDF is checked before
        // opening, so a failed render does not truncate an existing file.
        if (QFile file(app.arguments().value(1));
            pdf && !file.fileName().isEmpty() && file.open(QIODevice::WriteOnly))
            file.write(*pdf);
    });
    // Blocks without running an event loop until the worker ends; destroying a thread that is
    // still joinable would terminate the program.
    worker.join();
    return 0;
}
