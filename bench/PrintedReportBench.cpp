// SPDX-License-Identifier: AGPL-3.0-or-later
// Prints how long a report of 100,000 rows takes to lay out and to save as PDF, and the peak memory of the
// process. Goal: under 500 MiB. It also makes the report's rows from as many documents in a library, as the
// report dialog makes them on the main thread before it hands the layout to a worker, and prints the longest
// the main thread is held at a time (goal: never over 50 ms). Run with QT_QPA_PLATFORM=offscreen.
#include "export/ColumnsConfigViewModel.h"
#include "model/AppWorkspace.h"
#include "model/BaseSchema.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"
#include "print/QPPrintDocument.h"
#include "print/ZRPrintDocumentSectionDefault.h"
#include "print/ZRReportBuilder.h"
#include "print/ZRReportRows.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace
{

double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// The columns of a typical report: fixed dates and amounts, the texts sharing the rest.
std::shared_ptr<ZRPrintDocumentSectionDefault> reportSection(int rows)
{
    auto section = std::make_shared<ZRPrintDocumentSectionDefault>();
    section->titleString = u"Receipts 2024"_s;
    section->pageSize = QSizeF(842, 595);
    section->pageMargins = QPPrintMargins::marginsWithTop(20, 20, 40, 40);
    section->setColumnMargins(QPPrintMargins::margins(5));

    const struct {
        const char16_t *id;
        double width;
        int alignment;
    } columns[] = {{u"date", 70, 0},
                   {u"reference", 70, 0},
                   {u"provider", 0, 0},
                   {u"category", 0, 0},
                   {u"title", 0, 0},
                   {u"taxNorm", 70, 1},
                   {u"netNorm", 70, 1},
                   {u"amount", 70, 1},
                   {u"paid", 70, 0}};

    QPPrintColumns printColumns;
    section->headers.insert(u"type"_s, u"header"_s);
    for (const auto &column : columns) {
        QPPrintColumn printed =
            QPPrintColumn::columnWithIdentifier(QString::fromUtf16(column.id), column.width);
        printed.font = section->baseFont;
        printed.textAlignment = column.alignment;
        printColumns.append(printed);
        section->headers.insert(printed.identifier, printed.identifier.toUpper());
    }
    section->setColumns(printColumns);
    section->values.reserve(rows + 1);
    for (int i = 0; i < rows; ++i) {
        const QString amount = u"%1.19"_s.arg(100 + i % 900);
        section->values.append({{u"type"_s, u"row"_s},
                                {u"date"_s, QDate(2024, 1, 1).addDays(i % 365).toString(Qt::ISODate)},
                                {u"reference"_s, u"R-%1"_s.arg(i)},
                                {u"provider"_s, u"Supplier %1"_s.arg(i % 500)},
                                {u"category"_s, u"Category %1"_s.arg(i % 20)},
                                {u"title"_s,
                                 i % 10 == 0 ? u"A longer description of receipt %1 that wraps"_s.arg(i)
                                             : u"Receipt %1"_s.arg(i)},
                                {u"taxNorm"_s, u"%1.00"_s.arg(i % 50)},
                                {u"netNorm"_s, amount},
                                {u"amount"_s, amount},
                                {u"paid"_s, QDate(2024, 2, 1).addDays(i % 300).toString(Qt::ISODate)}});
    }
    section->values.append({{u"summary"_s, true}, {u"amount"_s, u"-1,000,000.00"_s}});
    return section;
}

// The dialog's part on the main thread: the documents' rows for the shipped columns in their default order,
// a slice at a time as the dialog makes them, and the fitting of the fixed columns that its worker does.
// The milliseconds of both, or none when the documents could not be saved.
double timeRowsFromDocuments(int count)
{
    QTemporaryDir folder;
    auto store = std::make_shared<SqliteStore>(folder.filePath(u"library.sqlite"_s),
                                               ModelDescription::fromFile(QStringLiteral(DK_MODEL_FILE)));
    auto moc = ManagedObjectContext::makeMainContext(store);
    BaseSchema::installInsertDefaults(*moc);
    // As a library's stack has it: the documents' amounts are in its currency.
    auto workspace = std::make_shared<AppWorkspace>();
    workspace->setDefaultCurrency(u"EUR"_s);
    zqSetWorkspace(*moc, workspace);
    for (int i = 0; i < count; ++i) {
        DocumentSchema document(moc->insertObject(QString::fromLatin1(DocumentSchema::entityName)));
        document.setTitle(i % 10 == 0 ? u"A longer description of receipt %1 that wraps"_s.arg(i)
                                      : u"Receipt %1"_s.arg(i));
        document.setGross(Decimal::fromInt64(100 + i % 900));
        document.setZqCurrencyCode(u"EUR"_s);
        document.setDate(QDateTime(QDate(2024, 1, 1).addDays(i % 365), QTime(12, 0)));
    }
    if (!moc->save()) {
        std::printf("could not save the documents\n");
        return 0;
    }
    const QList<DocumentSchema> documents = fetchDocumentsAndWait(*moc, std::nullopt, std::nullopt);
    ZRReportOptions options;
    options.showSum = true;
    QPPrintPaper paper;
    paper.setSize(QSizeF(595, 842));
    // The dialog's slices: rows for 20 ms, then the event loop's turn.
    ZRReportRows rows(documents, ColumnsConfigViewModel::defaultColumns(u"EUR"_s, {}), options, {}, paper);
    constexpr int sliceMs = 20;
    double longestMs = 0;
    int slices = 0;
    QElapsedTimer total;
    total.start();
    QElapsedTimer slice;
    for (bool done = false; !done; ++slices) {
        slice.restart();
        done = rows.makeFor(sliceMs);
        longestMs = std::max(longestMs, double(slice.nsecsElapsed()) / 1e6);
    }
    const double rowsMs = double(total.nsecsElapsed()) / 1e6;
    total.restart();
    ZRReportBuilder::fitColumns(*rows.section());
    const double fitMs = double(total.nsecsElapsed()) / 1e6;
    std::printf("the rows of %lld documents made as the dialog makes them on the main thread: %.0f ms in %d "
                "slices, the longest %.1f ms (goal: the main thread never over 50 ms: %s); the fixed columns "
                "fitted on the layout's worker: %.0f ms\n",
                qlonglong(documents.size()),
                rowsMs,
                slices,
                longestMs,
                longestMs < 50 ? "met" : "missed",
                fitMs);
    return rowsMs + fitMs;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const double rowsSeconds = timeRowsFromDocuments(count) / 1000.0;
    QElapsedTimer timer;
    timer.start();
    QPPrintDocument document;
    document.setSections({reportSection(count)});
    std::printf("made %d rows in %.1f s, peak %.0f MiB\n", count, timer.elapsed() / 1000.0, peakMiB());

    timer.restart();
    document.render();
    const double layoutSeconds = timer.elapsed() / 1000.0;
    std::printf("laid out %lld pages in %.1f s, peak %.0f MiB\n",
                qlonglong(document.pages().size()),
                layoutSeconds,
                peakMiB());

    // A second argument keeps the PDF at that path, to compare the output of two builds.
    QTemporaryDir folder;
    const QString path = argc > 2 ? QString::fromLocal8Bit(argv[2]) : folder.filePath(u"report.pdf"_s);
    timer.restart();
    document.writePdf(path);
    const double saveSeconds = timer.elapsed() / 1000.0;
    std::printf("saved as PDF in %.1f s (%.1f MB), peak %.0f MiB (goal under 500 MiB)\n",
                saveSeconds,
                QFileInfo(path).size() / 1e6,
                peakMiB());
    const double wholeSeconds = rowsSeconds + layoutSeconds + saveSeconds;
    std::printf(
        "laid out and saved in %.1f s; with the rows made from the documents %.1f s, goal under 20 s: %s\n",
        layoutSeconds + saveSeconds,
        wholeSeconds,
        wholeSeconds < 20 ? "met" : "missed");
    return 0;
}
