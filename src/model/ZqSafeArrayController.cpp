// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/ZqSafeArrayController.h"

#include "foundation/ZqLogger.h"
#include "model/ModelPredicates.h"
#include "platform/store/ManagedObjectContext.h"

using namespace Qt::StringLiterals;

// Guards a fetched list so that it loads only while its context can be used. prepareContent()
// starts a timer that ends in fetch(), and both test isUsable(); zqForceLoad() goes past them and
// fetches with a request of its own. zqInvalidate() stops the timer and then the list.
ZqSafeArrayController::ZqSafeArrayController(QObject *parent)
    : FetchedObjectsListModel(parent)
{
    m_pendingFetch.setSingleShot(true);
    m_pendingFetch.setInterval(0);
    connect(&m_pendingFetch, &QTimer::timeout, this, &ZqSafeArrayController::fetch);
}

void ZqSafeArrayController::fetch()
{
    if (!isUsable()) {
        zqLogDebug(u"#safeArrayController fetch: blocked"_s);
        return;
    }
    forceLoad();
}

void ZqSafeArrayController::prepareContent()
{
    if (!isUsable()) {
        zqLogDebug(u"#safeArrayController prepareContent: blocked"_s);
        return;
    }
    // Starting a running timer restarts it, so several calls in one turn end in one fetch, which
    // tests isUsable() again when it fires.
    m_pendingFetch.start();
}

FetchRequest ZqSafeArrayController::defaultFetchRequest() const
{
    if (!isUsable()) {
        zqLogDebug(u"#safeArrayController defaultFetchRequest: blocked, returning empty fetch request"_s);
        FetchRequest empty;
        empty.predicate = Predicate::falsePredicate();
        return empty;
    }
    return fetchRequest();
}

void ZqSafeArrayController::zqForceLoad()
{
    if (fetchRequest().entityName.isEmpty())
        return;
    // Built afresh from the entity and sort order alone, so that the list's own fetch predicate
    // does not narrow the result.
    FetchRequest request;
    request.entityName = fetchRequest().entityName;
    request.predicate = zqPredicateNotDeleted();
    request.sortDescriptors = fetchRequest().sortDescriptors;
    ManagedObjectContext *moc = context();
    if (!moc)
        return;
    try {
        setContent(moc->fetch(request));
    } catch (const std::exception &error) {
        zqLogWarning(u"Failed to fetch data: "_s + QString::fromUtf8(error.what()));
    }
}

void ZqSafeArrayController::zqInvalidate()
{
    if (isInvalidated())
        return;
    m_pendingFetch.stop();
    invalidate();
}
