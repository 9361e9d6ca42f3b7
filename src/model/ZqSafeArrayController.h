// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/FetchedObjectsListModel.h"

#include <QObject>
#include <QTimer>

// A record list for the interface (the library's contacts, categories and tags) that never fetches
// through a context that is gone: fetch(), prepareContent() and defaultFetchRequest() refuse, with a
// debug line, while it has no context, once its context's store was removed and for good once it was
// invalidated. zqForceLoad() loads at once. Main thread, like the main-queue context it reads.
class ZqSafeArrayController : public FetchedObjectsListModel
{
    Q_OBJECT

public:
    explicit ZqSafeArrayController(QObject *parent = nullptr);

    // Reloads the content with the fetch predicate.
    void fetch();
    // Queues a fetch() for the next event-loop turn, as a list does when it is bound.
    void prepareContent();
    // The list's request; when refused, one without entity whose predicate matches nothing.
    FetchRequest defaultFetchRequest() const;

    // Loads every record of the entity that is not deleted (the fetch predicate aside; the filter
    // predicate still narrows the content), sorted by the list's sort descriptors, in the context at once.
    // Nothing without an entity or a context; a failed fetch is logged and keeps the content.
    void zqForceLoad();

    // Ends the list's use for good: no queued fetch runs, the context is dropped and never taken again.
    // A second call does nothing.
    void zqInvalidate();

private:
    QTimer m_pendingFetch;
};
