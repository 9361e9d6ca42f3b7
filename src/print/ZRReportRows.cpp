// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ZRReportRows.h"

#include "export/ZRExportTable.h"
#include "export/ZRSharedRowFacts.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "model/TagSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "print/ZRPrintDocumentSectionDefault.h"
#include "print/ZRReportBuilder.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSet>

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
    std::unique_ptr<ZRSharedRowFacts> shared = std::make_unique<ZRSharedRowFacts>();
    ZRReportBuilder::Sums sums;
    qsizetype made = 0;
    qsizetype unconverted = 0;
    bool done = false;
    bool stopped = false;
    QSet<const ManagedObject *> objects;
    ManagedObjectContext *context = nullptr;
    // Receives the context's notices; its end disconnects them.
    QObject watcher;

    void watch(ManagedObjectContext &context);
    bool touchesRows(const ObjectsDidChangeEvent &event) const;
    void forget(const QSet<const ManagedObject *> &deleted);
    void restart();
    void stop();
};

void ZRReportRowsPrivate::watch(ManagedObjectContext &watched)
{
    context = &watched;
    QObject::connect(&watched,
                     &ManagedObjectContext::objectsDidChange,
                     &watcher,
                     [this](const ObjectsDidChangeEvent &event) {
                         if (stopped)
                             return;
                         QSet<const ManagedObject *> deleted;
                         for (const ChangeSet &set : event.changeSets)
                             for (const DeletedObject &object : set.deleted)
                                 deleted.insert(object.object);
                         // A finished section is another thread's now: it stays as it was made.
                         const bool again = !done && touchesRows(event);
                         forget(deleted);
                         if (again)
                             restart();
                     });
    QObject::connect(&watched, &ManagedObjectContext::didReset, &watcher, [this] { stop(); });
    QObject::connect(&watched, &QObject::destroyed, &watcher, [this] { stop(); });
}

bool ZRReportRowsPrivate::touchesRows(const ObjectsDidChangeEvent &event) const
{
    // The rows read the documents and the titles of their contacts, categories and tags, which the shared
    // facts keep once read.
    const auto named = [](const QString &entity) {
        return entity == QLatin1StringView(ContactSchema::entityName)
               || entity == QLatin1StringView(CategorySchema::entityName)
               || entity == QLatin1StringView(TagSchema::entityName);
    };
    const auto read = [&](const ManagedObject *object) {
        return objects.contains(object) || named(object->entity().name());
    };
    for (const ChangeSet &set : event.changeSets) {
        if (std::any_of(set.updated.begin(), set.updated.end(), [&](const ObjectChange &change) {
                return read(change.object);
            }))
            return true;
        if (std::any_of(set.refreshed.begin(), set.refreshed.end(), read))
            return true;
        if (std::any_of(set.deleted.begin(), set.deleted.end(), [&](const DeletedObject &object) {
                return objects.contains(object.object) || named(object.entityName);
            }))
            return true;
    }
    return false;
}

void ZRReportRowsPrivate::forget(const QSet<const ManagedObject *> &deleted)
{
    if (deleted.isEmpty())
        return;
    documents.removeIf([&](const DocumentSchema &document) { return deleted.contains(document.object()); });
    for (const ManagedObject *object : deleted)
        objects.remove(object);
}

void ZRReportRowsPrivate::restart()
{
    section->values.clear();
    shared = std::make_unique<ZRSharedRowFacts>();
    sums = {};
    made = 0;
    unconverted = 0;
}

void ZRReportRowsPrivate::stop()
{
    // The objects are gone or about to: nothing reads them from here on.
    stopped = true;
    context = nullptr;
    documents.clear();
    objects.clear();
}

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
    for (const DocumentSchema &document : std::as_const(d->documents))
        d->objects.insert(document.object());
    if (!d->documents.isEmpty() && d->documents.first().object()->context())
        d->watch(*d->documents.first().object()->context());
    make(0);
}

ZRReportRows::~ZRReportRows() = default;

bool ZRReportRows::make(qsizetype count)
{
    if (d->done)
        return true;
    if (d->stopped)
        return false;
    // A change made since the last slice whose notice is still queued is reported now, so that it restarts
    // the rows before they read on.
    if (d->made > 0 && d->context)
        d->context->processPendingChanges();
    if (d->stopped)
        return false;
    const qsizetype end = std::min(d->documents.size(), d->made + count);
    for (qsizetype index = d->made; index < end; ++index) {
        const DocumentSchema &document = d->documents.at(index);
        d->section->values.append(
            ZRReportBuilder::documentRow(document, d->options.showSign, d->shown, *d->shared));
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
        if (d->stopped || timer.elapsed() >= milliseconds)
            return false;
    }
    return true;
}

bool ZRReportRows::isDone() const
{
    return d->done;
}

bool ZRReportRows::isStopped() const
{
    return d->stopped;
}

const QList<DocumentSchema> &ZRReportRows::documents() const
{
    return d->documents;
}

const std::shared_ptr<ZRPrintDocumentSectionDefault> &ZRReportRows::section() const
{
    return d->section;
}

qsizetype ZRReportRows::unconvertedAmounts() const
{
    return d->unconverted;
}
