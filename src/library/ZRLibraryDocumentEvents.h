// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqNotificationObserver.h"
#include "library/ZRDocumentEvent.h"

#include <QObject>

class ManagedObjectContext;

// The document events of one library that its views follow, one signal per event with one payload.
// Pieces that post the application-wide notifications by name (the import, the sync, the application's
// notification actions) reach the views through it: it turns each post into its signal, so no view reads
// a notification's user info. The library owns it; signals come on the main thread.
class ZRLibraryDocumentEvents : public QObject
{
    Q_OBJECT

public:
    explicit ZRLibraryDocumentEvents(QObject *parent = nullptr);
    ~ZRLibraryDocumentEvents() override;
    Q_DISABLE_COPY_MOVE(ZRLibraryDocumentEvents)

    void announceInserted(const ZRDocumentEvent &event) { Q_EMIT documentsInserted(event); }

    void announceChanged(const ZRDocumentEvent &event) { Q_EMIT documentsChanged(event); }

    void announceRemoved(const ZRDocumentEvent &event) { Q_EMIT documentsRemoved(event); }

    void announceRecordsChanged(const ZRDocumentEvent &event) { Q_EMIT recordsChanged(event); }

    void announceCountsChanged(const ZRDocumentEvent &event) { Q_EMIT countsChanged(event); }

    void requestSelection(const ZRDocumentEvent &event) { Q_EMIT selectionRequested(event); }

    // Announces as removed the documents each change of the context moves to the trash or deletes for
    // good, whoever made it: the user here, or another machine through the sync. The library's main
    // context; its changes come on the main thread.
    void followContext(ManagedObjectContext *context);

Q_SIGNALS:
    // An import inserted the documents (zq_didImportItem).
    void documentsInserted(const ZRDocumentEvent &event);
    // Documents changed so that what shows them must be drawn again (zq_shouldUpdateView).
    void documentsChanged(const ZRDocumentEvent &event);
    // Documents went to the trash or were deleted for good: they leave the lists that showed them.
    void documentsRemoved(const ZRDocumentEvent &event);
    // The records the source tree is built from changed, so it is built again (zq_shouldUpdateTree).
    void recordsChanged(const ZRDocumentEvent &event);
    // What the source tree's badges count changed (zq_shouldUpdateBadge).
    void countsChanged(const ZRDocumentEvent &event);
    // Something asks the views to select and reveal the document (zq_shouldSelectDocumentByUID).
    void selectionRequested(const ZRDocumentEvent &event);

private:
    ZqNotificationObserver m_notifications{QStringLiteral("documentEvents")};
    QMetaObject::Connection m_contextChanges;
};
