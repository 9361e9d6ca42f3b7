// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ZRReportRows.h"

#include "export/ZRExportTable.h"
#include "export/ZRSharedRowFacts.h"
#include "model/DocumentSchema.h"
#include "print/ZRPrintDocumentSectionDefault.h"
#include "print/ZRReportBuilder.h"

#include <QElapsedTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

class ZRReportRowsPrivate
{
public:
    QList<DocumentSchema> documents;
    ZRReportOptions options;
    QList<ZRReportBuilder::ShownColumn> shown;
    QStringList shownIds;
    std::shared_ptr<ZRPrintDocumentSectionDefault> section;
    ZRSharedRowFacts shared;
    ZRReportBuilder::Sums sums;
    qsizetype made = 0;
    qsizetype unconverted = 0;
    bool done = false;
};

ZRReportRows::ZRReportRows(QList<DocumentSchema> documents,
                           const QList<ColumnConfig> &columns,
                           const ZRReportOptions &options,
                           const QList<Decimal> &taxRates,
                           const QPPrintPaper &paper)
    : d(std::make_unique<ZRReportRowsPrivate>())
{
    d->documents = std::move(documents);
    d->options = options;
    d->section = ZRReportBuilder::emptySection(columns, options, taxRates, paper, d->shown);
    for (const ZRReportBuilder::ShownColumn &column : std::as_const(d->shown))
        d->shownIds.append(column.id);
    d->section->values.reserve(d->documents.size() + 1);
    make(0);
}

ZRReportRows::~ZRReportRows() = default;

bool ZRReportRows::make(qsizetype count)
{
    if (d->done)
        return true;
    const qsizetype end = std::min(d->documents.size(), d->made + count);
    for (qsizetype index = d->made; index < end; ++index) {
        const DocumentSchema &document = d->documents.at(index);
        d->section->values.append(
            ZRReportBuilder::documentRow(document, d->options.showSign, d->shown, d->shared));
        if (d->options.showSum)
            d->sums.add(document);
    }
    d->unconverted +=
        ZRExportTable::unconvertedAmounts(d->documents.mid(d->made, end - d->made), d->shownIds);
    d->made = end;
    if (d->made < d->documents.size())
        return false;
    if (d->options.showSum)
        d->section->values.append(d->sums.row());
    d->done = true;
    return true;
}

bool ZRReportRows::makeFor(int milliseconds)
{
    // Slices small enough that the last one ends soon after the time.
    constexpr qsizetype slice = 64;
    QElapsedTimer timer;
    timer.start();
    while (!make(slice)) {
        if (timer.elapsed() >= milliseconds)
            return false;
    }
    return true;
}

bool ZRReportRows::isDone() const
{
    return d->done;
}

const std::shared_ptr<ZRPrintDocumentSectionDefault> &ZRReportRows::section() const
{
    return d->section;
}

qsizetype ZRReportRows::unconvertedAmounts() const
{
    return d->unconverted;
}
