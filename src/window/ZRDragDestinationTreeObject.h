// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "window/ZRTreeObject.h"

#include <QStringList>

class DocumentSchema;

// How one dropped document is to be treated: the modifier variant of the drop (Shift while dragging, or
// the matching context-menu action) and whether the library's revision safety locks confirmed documents.
struct ZRDocumentDrop {
    bool alternate = false;
    bool revisionSafety = false;

    // A confirmed document of a library under revision safety is not to be changed by a drop.
    bool isLocked(const DocumentSchema &document) const;
};

// A node that takes documents dragged from this library's document list and changes each of them: the
// starred filter, the trash, contacts, categories and tags. Drops run on the main thread with the
// library's main-queue context.
class ZRDragDestinationTreeObject : public ZRTreeObject
{
public:
    explicit ZRDragDestinationTreeObject(const std::optional<QString> &title = std::nullopt)
        : ZRTreeObject(title)
    {
    }

    // Link for the application's own document drags, none for anything else.
    ZRDragOperation acceptsDrop(const QMimeData &data, bool alternate) const override;

    // Applies the node to every document of the drag that lives in the context, provided the drag comes
    // from the library with `libraryUid` (none: no library open, nothing happens), then saves. True when
    // at least one document was found, also when the node left it unchanged (a locked one) or the save
    // failed (which the save reports itself).
    bool performDrop(const QMimeData &data,
                     ManagedObjectContext &moc,
                     const std::optional<QString> &libraryUid,
                     bool alternate) override;

    // The same for documents named by uid, as the context menu's actions for the selected documents do
    // (the modifier variants included); uids naming no live document are skipped. True when at least one
    // was found.
    bool applyToDocuments(ManagedObjectContext &moc, const QStringList &uids, bool alternate);

    // What the node does to one dropped document, on the context's queue.
    virtual void applyToDocument(DocumentSchema &document, const ZRDocumentDrop &drop) = 0;
};
