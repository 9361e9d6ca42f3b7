// dk_script_timing: how long the feature and e-invoice scripts take on a 20-page input (the goal: well
// within the 10 s time limit), and the feature script on a one-page receipt (goal: under 50 ms).
#include "content/JavascriptEInvoiceAPI.h"
#include "content/JavascriptFeaturesAPI.h"
#include "platform/script/DataRegistry.h"

#include <QElapsedTimer>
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
        double x = 40;
        for (const QString &word : words) {
            items.append(SmartFoundItem::make(word, QRectF(x, 40 + line * 15, word.size() * 6.0, 11)));
            x += word.size() * 6.0 + 5;
        }
    }
    page.items = items;
    return page;
}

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
    double best = 1e9;
    for (int i = 0; i < 20; ++i)
        best = std::min(best, milliseconds([&] { features.parseFeatures(receipt, library); }));
    std::printf("feature script, one receipt page of 240 words: %.2f ms (best of 20)\n", best);

    // A JSON invoice of 600 lines renders to about 20 pages; its PDF is then read back as an invoice.
    QVariantList lines;
    for (int i = 0; i < 600; ++i)
        lines.append(QVariantMap{{u"name"_s, u"Artikel %1"_s.arg(i)},
                                 {u"quantity"_s, 1 + i % 3},
                                 {u"price"_s, 9.99 + i},
                                 {u"taxRate"_s, i % 2 ? 7 : 19}});
    const QVariantMap record{{u"id"_s, u"T-1"_s},
                             {u"date"_s, u"2024-01-31"_s},
                             {u"currency"_s, u"EUR"_s},
                             {u"lines"_s, lines}};
    std::thread worker([&] {
        JavascriptEInvoiceAPI invoices;
        std::optional<QByteArray> pdf;
        const double render = milliseconds([&] { pdf = invoices.pdfFromJson(record); });
        std::printf("e-invoice script, 600-line JSON invoice to PDF: %.1f ms, %lld bytes\n",
                    render,
                    static_cast<long long>(pdf ? pdf->size() : 0));
    });
    worker.join();
    return 0;
}
