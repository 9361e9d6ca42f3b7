// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/DocumentSchema.h"
#include "model/ModelPredicates.h"
#include "platform/store/FetchedObjectsListModel.h"

#include <QItemSelectionModel>
#include <QTimer>

#include <functional>

class QMimeData;

// The documents of the library's main context that the document list shows, filtered and sorted, with
// the list's selection. Only live documents are fetched, and the filter is part of the store's query. Every
// fetch is guarded: nothing is fetched without a context, from a closed library or once invalidated. A change
// of the selection, and a change of the content while nothing is selected, posts
// zq_didUpdateDocumentsSelection with the controller as object. The context comes from the delegate; when it
// has none yet at set-up, every later fetch asks again, so the list attaches as soon as the library's context
// appears. Main thread.
class ZRDocumentArrayController : public FetchedObjectsListModel
{
    Q_OBJECT

public:
    // Answers the library's main context, or nullptr while there is none.
    using Delegate = std::function<ManagedObjectContext *()>;

    explicit ZRDocumentArrayController(QObject *parent = nullptr);
    ~ZRDocumentArrayController() override;

    void setDelegate(Delegate delegate) { m_delegate = std::move(delegate); }

    // The clipboard form of dragged documents (the model hands the data to the view, which owns it); without
    // one the rows are no drag source.
    using DragData = std::function<QMimeData *(const QList<DocumentSchema> &documents)>;

    void setDragData(DragData dragData) { m_dragData = std::move(dragData); }

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    // The documents of the rows, in list order; none without drag data.
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

    QItemSelectionModel *selectionModel() { return &m_selection; }

    bool isInvalidatedController() const { return m_isInvalidated; }

    // Takes the delegate's context and starts observing; deferred, with a warning, while there is none.
    void attachToContext();

    // The selected documents, else every listed one in list order.
    QList<DocumentSchema> activeRecords() const;
    // True with nothing selected or everything selected.
    bool isFullySelected() const;

    QList<DocumentSchema> selectedDocuments() const;
    QList<DocumentSchema> arrangedDocuments() const;

    // Ends the controller's working life for good; a second call does nothing.
    void invalidateController();

    void fetch();
    void prepareContent();
    FetchRequest defaultFetchRequest() const;

    // A fetch, and setting the filter predicate (which rearranges the content), that never throw: a
    // failure becomes a warning. They do nothing, silently, while blocked.
    void safeFetch();
    void safeSetFilterPredicate(const std::optional<Predicate> &predicate);

    // The documents the list may show at all (not deleted, unless set); the filter is ANDed to it.
    void setLivePredicate(const Predicate &predicate);

private:
    bool isBlocked();
    QString blockedDetails() const;
    void installObservers();
    void postSelectionChange();
    bool reload();

    Delegate m_delegate;
    DragData m_dragData;
    QItemSelectionModel m_selection;
    QList<QMetaObject::Connection> m_observers;
    QTimer m_pendingFetch;
    Predicate m_livePredicate = zqPredicateNotDeleted();
    std::optional<Predicate> m_filter;
    bool m_isInvalidated = false;
    bool m_isReloading = false;
};
