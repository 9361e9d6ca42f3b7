// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ExtractionRoad.h"

#include "support/EInvoicePdf.h"
#include "support/MinimalPdf.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Returns the path of a file that is complete on disk: the local QFile closes and flushes when the
// function returns, before a caller opens the path. The file lasts only as long as folder, whose
// destructor deletes the directory. A failed open is recorded with EXPECT, since ASSERT needs a
// function returning void, so the path is still returned.
QString writeFile(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

} // namespace

TEST(ExtractionRoadTest, EveryDocumentOfABatchEndsInItsOwnOutcome)
{
    QTemporaryDir folder;
    MinimalPdf::Page poster;
    poster.mediaBox = QRectF(0, 0, 1684, 2384); // A1, no text: recognised at a size the engine can take
    MinimalPdf::Page receipt;
    // Nine letters and more: the text layer is read, as the import reads it.
    receipt.content = MinimalPdf::text(72, 720, 12, "Receipt Total 12.50 EUR");
    const QStringList batch = {
        writeFile(folder, u"poster.pdf"_s, MinimalPdf::build({poster})),
        writeFile(folder, u"notes.pdf"_s, "only a text file with the wrong name"),
        writeFile(folder, u"receipt.pdf"_s, MinimalPdf::build({receipt})),
    };

    // One api serves the whole batch, so a file that fails must not spoil the next: the unreadable
    // second file stands before a good one.
    JavascriptFeaturesAPI api;
    QList<ExtractionOutcome> outcomes;
    // Each file must append exactly one outcome, even a failed one, because the checks below find
    // outcomes by their place in batch. An exception ends the test here.
    for (const QString &file : batch)
        ASSERT_NO_THROW(outcomes.append(extractFile(file, api, std::nullopt))) << file.toStdString();

    ASSERT_EQ(outcomes.size(), 3);
    EXPECT_TRUE(outcomes[0].recognised);
    EXPECT_FALSE(outcomes[1].read);
    EXPECT_FALSE(outcomes[1].error.isEmpty());
    EXPECT_TRUE(outcomes[2].read);
    EXPECT_FALSE(outcomes[2].recognised);
    ASSERT_TRUE(outcomes[2].info.has_value());
}

TEST(ExtractionRoadTest, TheTextOfRecognisedWordsKeepsTheLinesTheyWereReadIn)
{
    // Each word gets the same top, 0, so only the left edges can tell lines apart. "9.90" at 80
    // followed by "CASH" at 10 steps back to the left and starts a new line; "Thank" at 10 and
    // "you" at 40 stay on one.
    const auto page = [](std::initializer_list<std::pair<const char *, double>> words) {
        SmartFoundPage found;
        QList<SmartFoundItem> items;
        for (const auto &[text, left] : words)
            items.append(SmartFoundItem::make(QString::fromUtf8(text), QRectF(left, 0, 20, 10)));
        found.items = items;
        return found;
    };
    SmartFoundDocument recognised;
    recognised.pages = QList<SmartFoundPage>{page({{"TOTAL", 10}, {"9.90", 80}, {"CASH", 10}, {"10.00", 80}}),
                                             page({{"Thank", 10}, {"you", 40}})};
    EXPECT_EQ(textOfFoundDocument(recognised), u"TOTAL 9.90\nCASH 10.00\nThank you\n"_s);
    // The copy keeps its pages, so this shows that a document's own text wins over its words and
    // comes back unchanged, with no line break added.
    SmartFoundDocument layer = recognised;
    layer.text = u"Receipt Total 12.50 EUR"_s;
    EXPECT_EQ(textOfFoundDocument(layer), u"Receipt Total 12.50 EUR"_s);
}

TEST(ExtractionRoadTest, EInvoicesTakeTheImportsContentRoad)
{
    QTemporaryDir folder;

    // Amounts are expected as text, sign and decimals included. QJsonValue::toString() gives an
    // empty string for a number, so a gross written as a JSON number would fail.
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *date;
        const char *gross;
        const char *tax;
    };

    const Case cases[] = {
        // The invoice's values, not what its page prints.
        {"hybrid.pdf", EInvoicePdf::disagreeingHybrid(), "2024-04-12", "519.99", "81.12"},
        {"credit.pdf", EInvoicePdf::creditNoteHybrid(), "2024-05-20", "-233.47", "-37.28"},
        // An invoice XML is read as the PDF it renders, not refused as no image.
        {"invoice.xml", EInvoicePdf::xml("zugferd1.xml"), "2013-03-05", "529.87", "56.87"},
    };
    JavascriptFeaturesAPI api;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ExtractionOutcome outcome =
            extractFile(writeFile(folder, QString::fromLatin1(c.name), c.bytes), api, std::nullopt);
        EXPECT_TRUE(outcome.read) << outcome.error.toStdString();
        EXPECT_TRUE(outcome.eInvoice);
        const QJsonObject line = outcome.toJson();
        EXPECT_EQ(line.value(u"date"_s).toString(), QString::fromLatin1(c.date));
        EXPECT_EQ(line.value(u"gross"_s).toString(), QString::fromLatin1(c.gross));
        EXPECT_EQ(line.value(u"tax"_s).toString(), QString::fromLatin1(c.tax));
        EXPECT_EQ(line.value(u"currency"_s).toString(), u"EUR"_s);
        EXPECT_EQ(line.value(u"source"_s).toString(), u"e-invoice"_s);
    }
    // A damaged invoice XML is no document, with the reason.
    const ExtractionOutcome damaged =
        extractFile(writeFile(folder, u"damaged.xml"_s, "<Invoice>"), api, std::nullopt);
    // The element is never closed, so the XML is not well formed.
    EXPECT_FALSE(damaged.read);
    EXPECT_FALSE(damaged.error.isEmpty());
}
