// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqNotificationObserver.h"
#include "library/ZRDocumentEvent.h"

#include <QObject>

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

    void requestSelection(const ZRDocumentEvent &event) { Q_EMIT selectionRequested(event); }

Q_SIGNALS:
    // An import inserted the documents (zq_didImportItem).
    void documentsInserted(const ZRDocumentEvent &event);
    // Documents changed so that what shows them must be drawn again (zq_shouldUpdateView).
    void documentsChanged(const ZRDocumentEvent &event);
    // Something asks the views to select and reveal the document (zq_shouldSelectDocumentByUID).
    void selectionRequested(const ZRDocumentEvent &event);

private:
    ZqNotificationObserver m_notifications{QStringLiteral("documentEvents")};
};
