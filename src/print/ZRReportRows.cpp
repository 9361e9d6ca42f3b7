// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ZRReportRows.h"

#include "export/ZRExportTable.h"
#include "export/ZRSharedRowFacts.h"
#include "model/BaseSchema.h"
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
    // The documents of the rows made so far: the first `made` of documents.
    QSet<const ManagedObject *> madeObjects;
    ManagedObjectContext *context = nullptr;
    // Receives the context's notices; its end disconnects them.
    QObject watcher;

    // What a change means to the rows made so far: nothing, titles to read again for the rows still to
    // make, or rows that read what changed.
    enum class Touch { nothing, titles, rows };

    void watch(ManagedObjectContext &context);
    Touch touches(const ObjectsDidChangeEvent &event) const;
    Touch touches(const ManagedObject *object, QStringView entityName, const QString &uid) const;
    void forget(const QSet<const ManagedObject *> &deleted);
    void restart();
    void stop();
};

namespace
{

// The entities whose titles the shared facts keep by uid.
bool isTitled(QStringView entityName)
{
    return entityName == QLatin1StringView(ContactSchema::entityName)
           || entityName == QLatin1StringView(CategorySchema::entityName);
}

} // namespace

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
                         const Touch touch = done ? Touch::nothing : touches(event);
                         forget(deleted);
                         if (touch == Touch::rows)
                             restart();
                         else if (touch == Touch::titles)
                             shared->forgetTitles();
                     });
    QObject::connect(&watched, &ManagedObjectContext::didReset, &watcher, [this] { stop(); });
    QObject::connect(&watched, &QObject::destroyed, &watcher, [this] { stop(); });
}

ZRReportRowsPrivate::Touch ZRReportRowsPrivate::touches(const ObjectsDidChangeEvent &event) const
{
    Touch touch = Touch::nothing;
    const auto add = [&](Touch more) {
        touch = std::max(touch, more);
        return touch == Touch::rows;
    };
    const auto ofObject = [&](ManagedObject *object) {
        return add(touches(object, object->entity().name(), BaseSchema(object).uid()));
    };
    for (const ChangeSet &set : event.changeSets) {
        for (const ObjectChange &change : set.updated)
            if (ofObject(change.object))
                return touch;
        for (ManagedObject *object : set.refreshed)
            if (ofObject(object))
                return touch;
        // A document inserted is read as it is when its row is made; a contact or category inserted may
        // give a row a title it did not have.
        for (ManagedObject *object : set.inserted)
            if (isTitled(object->entity().name()) && ofObject(object))
                return touch;
        for (const DeletedObject &object : set.deleted)
            if (add(touches(object.object, object.entityName, object.uid)))
                return touch;
    }
    return touch;
}

ZRReportRowsPrivate::Touch ZRReportRowsPrivate::touches(const ManagedObject *object,
                                                        QStringView entityName,
                                                        const QString &uid) const
{
    // The rows made read their documents and the titles of the contacts, categories and tags they name; a
    // document whose row is still to make is read as it is then. Other contacts and categories only
    // invalidate the titles the shared facts keep; the tags' titles are kept by the documents' tag text, so
    // any tag may be one a row shows.
    if (madeObjects.contains(object) || entityName == QLatin1StringView(TagSchema::entityName))
        return Touch::rows;
    if (!isTitled(entityName))
        return Touch::nothing;
    return shared->handedOutTitle(entityName, uid) ? Touch::rows : Touch::titles;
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
    madeObjects.clear();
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
    madeObjects.clear();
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
        d->madeObjects.insert(document.object());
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
