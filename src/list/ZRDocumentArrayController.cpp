// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ZRDocumentArrayController.h"

#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "model/DatePredicates.h"
#include "model/ModelPredicates.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"

#include <QMimeData>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// All or nothing: a list that holds anything but documents counts as empty.
QList<DocumentSchema> asDocuments(const QList<ManagedObject *> &objects)
{
    QList<DocumentSchema> documents;
    for (ManagedObject *object : objects) {
        // The document entity is looked up in the object's own model, and a null object fails the
        // same test as one of another entity. Kinds derived from the document entity pass.
        const EntityDescription *documentEntity =
            object ? object->entity().model().entity(QString::fromLatin1(DocumentSchema::entityName))
                   : nullptr;
        if (!documentEntity || !object->entity().isKindOf(*documentEntity))
            return {};
        documents.append(DocumentSchema(object));
    }
    return documents;
}

} // namespace

ZRDocumentArrayController::ZRDocumentArrayController(QObject *parent)
    : FetchedObjectsListModel(parent)
    , m_selection(this)
{
    setEntityName(QString::fromLatin1(DocumentSchema::entityName));
    // The member initialisers have run by now, so this is the predicate for documents that are not
    // deleted.
    setFetchPredicate(m_livePredicate);
    m_pendingFetch.setSingleShot(true);
    // With a zero interval the timer fires once control is back in the event loop, and starting it
    // again before that only restarts it. Several prepareContent() calls in a row therefore lead
    // to one fetch.
    m_pendingFetch.setInterval(0);
    connect(&m_pendingFetch, &QTimer::timeout, this, &ZRDocumentArrayController::fetch);
}

ZRDocumentArrayController::~ZRDocumentArrayController()
{
    zqLogDebug(u"#deinit "_s + QString::fromLatin1(metaObject()->className()));
    // Qt itself would cut these connections only in the QObject destructor, after the members are
    // gone. Doing it here keeps a late signal from running a handler that reads the selection or
    // the reload flag.
    m_pendingFetch.stop();
    for (const QMetaObject::Connection &connection : std::as_const(m_observers))
        disconnect(connection);
}

void ZRDocumentArrayController::attachToContext()
{
    if (m_isInvalidated)
        return;
    ManagedObjectContext *moc = m_delegate ? m_delegate() : nullptr;
    if (!moc) {
        zqLogWarning(
            u"#arrayController attachToContext: the library has no main context yet; the list attaches on its next fetch"_s);
        return;
    }
    setContext(moc);
    // The handlers are connected once. A second attach would otherwise add a second set, and each
    // change would be posted twice.
    if (m_observers.isEmpty())
        installObservers();
}

void ZRDocumentArrayController::installObservers()
{
    // During a reload the selection is cleared and rebuilt, which is no change for the outside;
    // reload() decides afterwards whether to post.
    m_observers.append(connect(&m_selection, &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_isReloading)
            postSelectionChange();
    }));
    // With nothing selected, activeRecords() answers the whole list, so a change of the list
    // changes its answer too. A model reset also clears the selection without emitting
    // selectionChanged, and this handler is what reports that.
    const auto arrangedChanged = [this] {
        if (!m_isReloading && selectedDocuments().isEmpty())
            postSelectionChange();
    };
    m_observers.append(connect(this, &QAbstractItemModel::modelReset, this, arrangedChanged));
    m_observers.append(connect(this, &QAbstractItemModel::rowsInserted, this, arrangedChanged));
    m_observers.append(connect(this, &QAbstractItemModel::rowsRemoved, this, arrangedChanged));
    m_observers.append(connect(this, &QAbstractItemModel::rowsMoved, this, arrangedChanged));
    m_observers.append(connect(this, &QAbstractItemModel::layoutChanged, this, arrangedChanged));
}

void ZRDocumentArrayController::postSelectionChange()
{
    ZqNotificationCenter::defaultCenter().post(zq_didUpdateDocumentsSelection, this);
}

// Not a plain query, since it may attach the context. The delegate is asked here first because
// attachToContext() logs a warning when it gets none, which would otherwise repeat on every
// blocked fetch.
bool ZRDocumentArrayController::isBlocked()
{
    // A context that was missing at set-up is taken as soon as the delegate has one.
    if (!m_isInvalidated && !context() && m_delegate && m_delegate())
        attachToContext();
    return !isUsable();
}

QString ZRDocumentArrayController::blockedDetails() const
{
    return u"(isInvalidated="_s + (m_isInvalidated ? u"true"_s : u"false"_s) + u", moc="_s
           + (context() ? u"set"_s : u"nil"_s) + u')';
}

void ZRDocumentArrayController::fetch()
{
    if (isBlocked()) {
        zqLogDebug(u"#arrayController fetch: blocked "_s + blockedDetails());
        return;
    }
    reload();
}

bool ZRDocumentArrayController::reload()
{
    // The selected documents stay selected when they are still listed; a post follows only when the
    // selection changed, or when the content changed while nothing is selected.
    QList<ManagedObject *> selected;
    // The objects are remembered, not the rows, because a row number can mean another document
    // after the load.
    for (const QModelIndex &index : m_selection.selectedRows())
        selected.append(objectAt(index.row()));
    // The flag has to cover both the load and the restored selection, as both can emit signals the
    // observers listen to.
    m_isReloading = true;
    const bool loaded = forceLoad();
    QItemSelection restored;
    for (ManagedObject *object : std::as_const(selected)) {
        // Found by pointer; an object that is no longer listed gives -1 and drops out of the
        // selection.
        const qsizetype row = objects().indexOf(object);
        if (row >= 0)
            restored.select(index(int(row), 0), index(int(row), 0));
    }
    // ClearAndSelect also applies when nothing is left to restore, so no stale row stays selected.
    m_selection.select(restored, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_isReloading = false;
    // Each restored range is one cell in column 0, so the number of indexes is the number of
    // documents. With 3 selected and 2 still listed it posts; with all 3 back it stays silent.
    // Before the observers are installed nothing is posted.
    if (!m_observers.isEmpty() && (restored.indexes().size() != selected.size() || selected.isEmpty()))
        postSelectionChange();
    return loaded;
}

void ZRDocumentArrayController::prepareContent()
{
    if (isBlocked()) {
        zqLogDebug(u"#arrayController prepareContent: blocked "_s + blockedDetails());
        return;
    }
    // The timer leads to fetch(), which checks again, because the controller can become blocked
    // before it fires.
    m_pendingFetch.start();
}

FetchRequest ZRDocumentArrayController::defaultFetchRequest() const
{
    // Being const, this cannot attach a missing context as isBlocked() does; it only looks at the
    // present state.
    if (m_isInvalidated || !isUsable()) {
        zqLogDebug(u"#arrayController defaultFetchRequest: blocked, returning empty fetch request"_s);
        FetchRequest empty;
        // The false predicate makes the request match no record, so a caller that runs it anyway
        // gets nothing.
        empty.predicate = Predicate::falsePredicate();
        return empty;
    }
    return fetchRequest();
}

void ZRDocumentArrayController::safeFetch()
{
    if (isBlocked())
        return;
    if (!reload())
        zqLogWarning(u"#arrayController fetch error: the documents could not be loaded"_s);
}

void ZRDocumentArrayController::setLivePredicate(const Predicate &predicate)
{
    m_livePredicate = predicate;
    // Rebuilt from both parts, so replacing the live predicate keeps a filter that is already set.
    // There is no reload() here, unlike in safeSetFilterPredicate().
    setFetchPredicate(m_filter ? zqAndPredicate(m_livePredicate, *m_filter) : m_livePredicate);
}

void ZRDocumentArrayController::safeSetFilterPredicate(const std::optional<Predicate> &predicate)
{
    // The filter is not remembered while blocked, so a caller has to set it again once there is a
    // context.
    if (isBlocked())
        return;
    // The filter narrows the store's query rather than judging every loaded document in memory.
    m_filter = predicate;
    setFetchPredicate(m_filter ? zqAndPredicate(m_livePredicate, *m_filter) : m_livePredicate);
    if (!reload())
        zqLogWarning(u"#arrayController setFilterPredicate error: the filter could not be applied"_s);
}

QList<DocumentSchema> ZRDocumentArrayController::selectedDocuments() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_selection.selectedRows())
        rows.append(index.row());
    // The selection model reports rows by its ranges, not by position. Selecting row 5 and then
    // row 2 must still give list order.
    std::sort(rows.begin(), rows.end());
    QList<ManagedObject *> selected;
    for (int row : std::as_const(rows))
        selected.append(objectAt(row));
    return asDocuments(selected);
}

Qt::ItemFlags ZRDocumentArrayController::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags base = FetchedObjectsListModel::flags(index);
    return m_dragData && index.isValid() ? base | Qt::ItemIsDragEnabled : base;
}

QStringList ZRDocumentArrayController::mimeTypes() const
{
    // The view asks before each drag; the data itself says what it offers.
    return m_dragData ? QStringList{QStringLiteral("text/uri-list")} : QStringList();
}

QMimeData *ZRDocumentArrayController::mimeData(const QModelIndexList &indexes) const
{
    if (!m_dragData)
        return nullptr;
    QList<int> rows;
    for (const QModelIndex &index : indexes) {
        // A view passes one index per selected cell, so a row can occur several times but must be
        // dragged once.
        if (index.isValid() && !rows.contains(index.row()))
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    QList<ManagedObject *> dragged;
    for (int row : std::as_const(rows))
        dragged.append(objectAt(row));
    const QList<DocumentSchema> documents = asDocuments(dragged);
    // With a null result Qt's item views start no drag.
    return documents.isEmpty() ? nullptr : m_dragData(documents);
}

QList<DocumentSchema> ZRDocumentArrayController::arrangedDocuments() const
{
    return asDocuments(objects());
}

QList<DocumentSchema> ZRDocumentArrayController::activeRecords() const
{
    const QList<DocumentSchema> selected = selectedDocuments();
    return selected.isEmpty() ? arrangedDocuments() : selected;
}

bool ZRDocumentArrayController::isFullySelected() const
{
    const QList<DocumentSchema> selected = selectedDocuments();
    // Comparing sizes is enough because the selected rows belong to the same list: 3 of 3 is full,
    // 2 of 3 is not. An empty list counts as full.
    return selected.isEmpty() || selected.size() == arrangedDocuments().size();
}

void ZRDocumentArrayController::invalidateController()
{
    if (m_isInvalidated)
        return;
    // Set first, so that whatever the steps below set off already finds the controller blocked.
    // Nothing resets it, and attachToContext() refuses from then on.
    m_isInvalidated = true;
    for (const QMetaObject::Connection &connection : std::as_const(m_observers))
        disconnect(connection);
    // An empty list also tells reload() not to post.
    m_observers.clear();
    m_pendingFetch.stop();
    invalidate();
}
