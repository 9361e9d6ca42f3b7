// SPDX-License-Identifier: AGPL-3.0-or-later
// Prints how long a report of 100,000 rows takes to lay out and to save as PDF, and the peak memory of the
// process. Goal: under 500 MiB. Run with QT_QPA_PLATFORM=offscreen.
#include "print/QPPrintDocument.h"
#include "print/ZRPrintDocumentSectionDefault.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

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

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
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
    std::printf("laid out and saved in %.1f s, goal under 20 s: %s\n",
                layoutSeconds + saveSeconds,
                layoutSeconds + saveSeconds < 20 ? "met" : "missed");
    return 0;
}
