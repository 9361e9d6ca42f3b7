// SPDX-License-Identifier: AGPL-3.0-or-later
// The library's actions: search text (held by LibrarySearchText), document count, trash, new entry, import
// hand-over and help.
#include "foundation/UserFacingError.h"
#include "foundation/ZqHelpLink.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ZqThreadAssert.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZRDorvaneLibraryPrivate.h"
#include "library/ZqLibraryImport.h"
#include "library/ZqPresentError.h"
#include "model/CoreDataContext.h"
#include "model/DocumentSchema.h"
#include "model/ModelPredicates.h"
#include "model/ZqSafeArrayController.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDateTime>
#include <QMetaObject>
#include <QPointer>

// Carries out what the interface asks of a library by passing it to the private part behind d, the
// model or an injected service. A request whose service or context is absent is usually dropped
// without an error. The document count runs one way: handleDocumentsCount() fetches it, setCount()
// stores it and tells both the signal's and the notification centre's listeners. The three record
// lists share one builder, which fills a slot on the first request and leaves ownership there.
const QString &ZRDorvaneLibrary::searchString() const
{
    zqAssertMainThread();
    return d->searchText.text();
}

void ZRDorvaneLibrary::setSearchString(const QString &text)
{
    zqAssertMainThread();
    if (d->searchText.setText(text))
        Q_EMIT searchStringChanged();
}

void ZRDorvaneLibrary::doAddSearchTerm(const QString &term)
{
    zqAssertMainThread();
    if (d->searchText.addTerm(term))
        Q_EMIT searchStringChanged();
}

qint64 ZRDorvaneLibrary::count() const
{
    return d->documentCount.load();
}

void ZRDorvaneLibrary::setCount(qint64 count)
{
    // An unchanged count ends here, so a recount that finds 12 again after 12 sends neither the
    // signal nor the notification.
    if (count == d->documentCount.load()) {
        zqLogDebug(QStringLiteral("Document count = unchanged"));
        return;
    }
    d->documentCount.store(count);
    zqLogUser(QStringLiteral("Document count is now ") + QString::number(count));
    Q_EMIT countChanged();
    // Our notifications carry values in their user info; the object names only the sender.
    ZqNotificationCenter::defaultCenter().post(zq_didChangeDocumentCount,
                                               this,
                                               {{QStringLiteral("count"), count}});
}

void ZRDorvaneLibrary::handleDocumentsCount()
{
    // Stays 0 without a context, so a library whose database is gone reports no documents instead
    // of its last count.
    qint64 live = 0;
    if (d->moc) {
        d->moc->processPendingChanges();
        live = zqCount(*d->moc, QStringLiteral("DocumentSchema"), zqPredicateActive());
    }
    setCount(live);
}

void ZRDorvaneLibrary::doTrashDeletePermanentlyAll()
{
    // Without a way to ask the user, nothing is deleted; a missing service counts as a refusal.
    if (!d->services.askToConfirm)
        return;
    const bool confirmed = d->services.askToConfirm(zqLocalized(QStringLiteral("trash.alertTitle")),
                                                    zqLocalized(QStringLiteral("trash.alertMessage")));
    // The context is tested after the answer, so one that went away while the question was open
    // ends the action too.
    if (!confirmed || !d->moc)
        return;
    // This only sets a flag on each archived record; the records leave the store's active data
    // with the save below.
    for (ManagedObject *object : zqFetch(*d->moc, QStringLiteral("DocumentSchema"), zqPredicateArchived()))
        DocumentSchema(object).setZqIsDeleted(true);
    // saveDocument() throws when the library is closing or closed and when the save fails. There
    // is no caller to handle that here, so the user is told, and after a failed save the flags
    // stay pending in the context.
    try {
        saveDocument();
    } catch (const std::exception &error) {
        zqLogError(logTag() + QStringLiteral("emptying the trash not saved: ") + zqDescribe(error));
        zqPresentError(error);
    }
}

ZqSafeArrayController *ZRDorvaneLibraryPrivate::recordList(std::unique_ptr<ZqSafeArrayController> &slot,
                                                           const QString &entityName)
{
    // A list already made is returned even after the context has gone, and null comes back only
    // when there is neither. Callers must therefore expect null before the database is set up.
    if (slot || !moc)
        return slot.get();
    slot = std::make_unique<ZqSafeArrayController>();
    // Context, sorting, entity and predicates are all set before the load below, which works from
    // them.
    slot->setContext(moc.get());
    slot->setSortDescriptors({SortDescriptor{QStringLiteral("title"),
                                             true,
                                             SortDescriptor::Comparison::localizedCaseInsensitive}});
    slot->setEntityName(entityName);
    slot->setFetchPredicate(zqPredicateNotDeleted());
    slot->setFilterPredicate(zqPredicateActive());
    slot->zqForceLoad();
    slot->prepareContent();
    return slot.get();
}

// The slots keep their controllers, so pointers the interface got earlier stay valid after this
// call. Lists that were never requested have an empty slot and are skipped.
void ZRDorvaneLibraryPrivate::invalidateRecordLists()
{
    for (std::unique_ptr<ZqSafeArrayController> *slot :
         {&tagsArrayController, &categoriesArrayController, &sendersArrayController}) {
        if (*slot)
            (*slot)->zqInvalidate();
    }
}

ZqSafeArrayController *ZRDorvaneLibrary::sendersArrayController()
{
    zqAssertMainThread();
    return d->recordList(d->sendersArrayController, QStringLiteral("ContactSchema"));
}

ZqSafeArrayController *ZRDorvaneLibrary::categoriesArrayController()
{
    zqAssertMainThread();
    return d->recordList(d->categoriesArrayController, QStringLiteral("CategorySchema"));
}

ZqSafeArrayController *ZRDorvaneLibrary::tagsArrayController()
{
    zqAssertMainThread();
    return d->recordList(d->tagsArrayController, QStringLiteral("TagSchema"));
}

void ZRDorvaneLibrary::doNewEntry()
{
    // safeMOC() gives null unless the library is ready, so no entry is made during start-up or
    // closing.
    ManagedObjectContext *context = safeMOC();
    if (!context)
        return;
    DocumentSchema document = DocumentSchema::zqCreateDocument(*context);
    // Read once, so that the document's date and its import group date are exactly equal.
    const QDateTime now = QDateTime::currentDateTime();
    document.setVia(QStringLiteral("menu"));
    document.setDate(now);
    document.setImportGroupDate(now);
    document.setBusy(false);
    // The save is attempted before the selection is requested, because listeners get only the uid
    // and must look the record up themselves.
    zqSaveAndHandleError(*context);
    ZqNotificationCenter::defaultCenter().post(zq_shouldSelectDocumentByUID,
                                               this,
                                               {{QStringLiteral("uid"), document.uid()}});
}

void ZRDorvaneLibrary::doImport(const QList<QUrl> &urls)
{
    if (d->importModule && !urls.isEmpty())
        d->importModule->addImport(urls);
}

void ZRDorvaneLibrary::handleData(const QByteArray &data)
{
    // The import starts from the event loop, after this method has returned. The lambda holds its
    // own copy of the bytes and looks up the import module when it runs, since close() may have
    // released it meanwhile.
    QMetaObject::invokeMethod(
        this,
        [library = QPointer<ZRDorvaneLibrary>(this), data] {
            if (library && library->d->importModule)
                library->d->importModule->addImportWithData(data, QStringLiteral("public.png"));
        },
        Qt::QueuedConnection);
}

void ZRDorvaneLibrary::doSearchHelp()
{
    const QUrl page = zqHelpLink(QStringLiteral("search"));
    if (d->services.openUrl && !page.isEmpty())
        d->services.openUrl(page);
}

void ZRDorvaneLibrary::doOpenImportHelpPage()
{
    const QUrl page = zqHelpLink(QStringLiteral("import"));
    if (d->services.openUrl && !page.isEmpty())
        d->services.openUrl(page);
}

QString ZRDorvaneLibrary::description() const
{
    // Without a context nothing can be counted, so the instance number and uid identify the
    // library instead.
    if (!d->moc)
        return QStringLiteral("<ZRDorvaneLibrary %1.%2>").arg(d->instanceCount).arg(d->uid);
    ManagedObjectContext &context = *d->moc;
    const auto all = [&context](const char *entity) {
        // No predicate is passed, so records in the trash are included and docs can be higher than
        // count(), which takes active documents only.
        return QString::number(zqCount(context, QString::fromLatin1(entity), std::nullopt));
    };
    return QStringLiteral("<ZRDorvaneLibrary docs=") + all("DocumentSchema") + QStringLiteral(" contacts=")
           + all("ContactSchema") + QStringLiteral(" categories=") + all("CategorySchema")
           + QStringLiteral(" tags=") + all("TagSchema") + u'>';
}
